/*
 * Looks a key up in the current language table and converts the UTF-8 result to the UTF-16 text
 * the widgets show.
 */
#include "scenes/shared/SceneTexts.h"

#include "core/support/TextConversion.h"
#include "system/NorMultiLang.h"

UnicodeString TranslatedText(const char* key) {
  return core::Utf8ToUtf16(gs::NorMultiLang::Instance().Translate(key, false));
}
