// Translation by key from the language file of the system's default language, with English as
// the fallback. Nothing is cached: every lookup reads the files afresh.
#pragma once

#include "platform/Types.h"

namespace gs {

class NorMultiLang {
 public:
  // The text every lookup gets back for a key that no language file has.
  static constexpr const char* kNotFound = "Error 737";

  // The one process-wide instance, created on first use and never destroyed.
  static NorMultiLang& Instance();

  // The language listed in LangFiles\NorMultiLang.ini for the system's default language, by its
  // full identifier ("0407") or else its primary language ("07"); "English" when neither is.
  AnsiString LanguageName() const;
  // <program folder>LangFiles\<name>\<name>.ini
  AnsiString LanguageFile() const;
  // The text for `key`, from the language file, else the English file, else kNotFound. With
  // convertNewlines every backslash-n pair becomes a line feed.
  AnsiString Translate(const AnsiString& key, bool convertNewlines) const;

 private:
  NorMultiLang() = default;
};

}  // namespace gs
