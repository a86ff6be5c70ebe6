#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ProgramFolder.h"
#include "system/NorMultiLang.h"

namespace {

// The index lists German as "07", Spanish as "0A" (without a Spanish folder) and French as
// "040C"; the English file has keys that the others lack.
class NorMultiLangTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetProgramFolder(KELVANE_TEST_DATA_DIR "/prog");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
  }
  static void UseLocale(const char* name) { setenv("LANG", name, 1); }
  gs::NorMultiLang& lang_ = gs::NorMultiLang::Instance();
};

TEST_F(NorMultiLangTest, TheLanguageIsFoundByFullOrPrimaryIdentifier) {
  const std::pair<const char*, const char*> cases[] = {
      {"de_DE.UTF-8", "German"},   // 0x0407: "0407" is missing, "07" is listed
      {"es_ES.UTF-8", "Spanish"},  // 0x0C0A: the 2-digit key is "0A", not "0C"
      {"fr_FR.UTF-8", "French"},   // found by the full identifier
      {"fr_CA.UTF-8", "English"},  // 0x0C0C: neither "0C0C" nor "0C" is listed
      {"ja_JP.UTF-8", "English"}, {"C", "English"},
  };
  for (const auto& [locale, language] : cases) {
    UseLocale(locale);
    EXPECT_EQ(lang_.LanguageName(), language) << locale;
  }
  UseLocale("de_DE");
  EXPECT_EQ(lang_.LanguageFile(), platform::ProgramFolder() + "LangFiles\\German\\German.ini");
}

TEST_F(NorMultiLangTest, TranslationsFallBackToEnglishThenToTheMarker) {
  UseLocale("de_DE.UTF-8");
  EXPECT_EQ(lang_.Translate("Apply", false), "Übernehmen");
  EXPECT_EQ(lang_.Translate("OnlyEnglish", true), "First line\nSecond line");
  EXPECT_EQ(lang_.Translate("Nowhere", false), "Error 737");

  UseLocale("es_ES.UTF-8");  // listed, but without a language file
  EXPECT_EQ(lang_.Translate("Apply", false), "Apply");
}

TEST_F(NorMultiLangTest, LineBreaksAreConvertedOnlyWhenAsked) {
  UseLocale("de_DE.UTF-8");
  EXPECT_EQ(lang_.Translate("CPUTempNote", true), "CPU-Kern\nTemperatur");
  EXPECT_EQ(lang_.Translate("CPUTempNote", false), "CPU-Kern\\nTemperatur");
}

}  // namespace
