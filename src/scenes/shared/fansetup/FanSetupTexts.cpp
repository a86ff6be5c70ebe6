/*
 * Fetches the flow's texts from the language service, passing true for paragraphs and false for
 * formatted texts, and converts them from UTF-8 to UTF-16. FillMarks handles value substitution on
 * its own.
 */
#include "scenes/shared/fansetup/FanSetupTexts.h"

#include "core/support/TextConversion.h"
#include "system/NorMultiLang.h"

UnicodeString ParagraphText(const char* key) {
  return core::Utf8ToUtf16(gs::NorMultiLang::Instance().Translate(key, true));
}

// For example, "%s at %d%%" with {"CPU", "40"} gives "CPU at 40%". A trailing % or an unknown mark
// such as %x is copied as written.
std::string FillMarks(const std::string& text, const std::vector<std::string>& values) {
  std::string filled;
  std::size_t next = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%' || i + 1 == text.size()) {
      filled += text[i];
      continue;
    }
    const char mark = text[i + 1];
    if (mark == '%') {
      filled += '%';
      ++i;
    } else if (mark == 's' || mark == 'd') {
      if (next < values.size()) filled += values[next++];
      ++i;
    } else {
      filled += '%';
    }
  }
  return filled;
}

UnicodeString FormattedText(const char* key, const std::vector<std::string>& values) {
  return core::Utf8ToUtf16(FillMarks(gs::NorMultiLang::Instance().Translate(key, false), values));
}
