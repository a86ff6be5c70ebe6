/*
 * Looks up translations by reading INI files under the program folder on every call. LanguageName
 * maps the system's language id to a folder name through an index file. Translate reads the key
 * from that language's file, then from the English one.
 */
#include "system/NorMultiLang.h"

#include <cstdio>

#include "platform/Locale.h"
#include "platform/ProgramFolder.h"
#include "system/IniAccessor.h"

namespace gs {
namespace {

AnsiString LangFilesFolder() { return platform::ProgramFolder() + "LangFiles\\"; }

AnsiString LanguageFileOf(const AnsiString& language) {
  return LangFilesFolder() + language + "\\" + language + ".ini";
}

// Each lookup opens its own accessor, which closes when it goes out of scope. kNotFound doubles as
// the default, so a missing file and a missing key look alike.
AnsiString ReadOne(const AnsiString& fileName, const char* section, const AnsiString& key) {
  IniAccessor accessor;
  accessor.Open(fileName);
  return accessor.Read(section, key.c_str(), NorMultiLang::kNotFound);
}

// Gives zero-padded upper-case hex of the wanted width: id 0x0407 with 4 digits gives "0407".
AnsiString HexKey(unsigned value, int digits) {
  char text[8];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// Only a backslash directly followed by n is replaced; a lone trailing backslash or any other pair
// is copied as it stands.
AnsiString ConvertEscapedNewlines(const AnsiString& text) {
  AnsiString out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

NorMultiLang& NorMultiLang::Instance() {
  static NorMultiLang* instance = new NorMultiLang();
  return *instance;
}

AnsiString NorMultiLang::LanguageName() const {
  const platform::LANGID id = platform::GetSystemDefaultLangID();
  const AnsiString index = LangFilesFolder() + "NorMultiLang.ini";
  AnsiString name = ReadOne(index, "Languages", HexKey(id, 4));
  // The 2-digit key is the primary language: the low 8 bits of the 10-bit language part.
  if (name == kNotFound) name = ReadOne(index, "Languages", HexKey((id & 0x3FFu) & 0xFFu, 2));
  return name == kNotFound ? AnsiString("English") : name;
}

AnsiString NorMultiLang::LanguageFile() const { return LanguageFileOf(LanguageName()); }

AnsiString NorMultiLang::Translate(const AnsiString& key, bool convertNewlines) const {
  AnsiString text = ReadOne(LanguageFile(), "Translations", key);
  // A key missing from both files stays kNotFound and is returned as the text.
  if (text == kNotFound) text = ReadOne(LanguageFileOf("English"), "Translations", key);
  if (convertNewlines) text = ConvertEscapedNewlines(text);
  return text;
}

}  // namespace gs
