// The language files as they land in the program folder: the index names each language
// under its language identifiers, every language has every text, and line-break escapes
// appear only in texts the program converts.
#include "IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

// The checks read the files from the LangFiles folder inside the program folder named by
// KELVANE_BIN_DIR, one folder per language holding an .ini file of the same name.
const std::filesystem::path languageRoot = std::filesystem::path(KELVANE_BIN_DIR) / "LangFiles";
// Each name is used both as a folder and as a file name; a language the index names but this list
// lacks is only checked for its file existing, not for its texts.
const std::vector<std::string> languages = {"English", "French", "German", "Spanish"};

// A missing or unreadable file records a failure but still returns an empty IniFile, so the
// caller's loops run over nothing instead of stopping the test, and each lookup on it then fails
// on its own.
IniFile languageFile(const std::string& language) {
  const auto ini = readIni(languageRoot / language / (language + ".ini"));
  EXPECT_TRUE(ini.has_value()) << "cannot read the " << language << " file";
  return ini.value_or(IniFile{});
}

// Every key the program looks up, and the profile names the fan control service reports.
const std::set<std::string> keysInUse = {"Apply",
                                         "AssistantFan1@VKC",
                                         "AssistantFan2@VKC",
                                         "AutoStop",
                                         "Back",
                                         "Back Fan",
                                         "Bottom Fan",
                                         "CHA_FAN4",
                                         "CPU Fan",
                                         "CPUTempNote",
                                         "Cancel",
                                         "ChassisFanName",
                                         "ChassisFanNote",
                                         "ChassisFanNoteVKA",
                                         "ChassisFanNoteVKAGEN3R2.0",
                                         "ChassisFanNoteVKAR2.0",
                                         "ChassisFanNoteVKB",
                                         "ChassisFanNoteVKC",
                                         "CoverFanName",
                                         "CoverFanNameVKB",
                                         "CoverFanNote",
                                         "CoverFanNoteVKB",
                                         "CpuFanName",
                                         "CpuFanNote",
                                         "CpuFanNoteVKA",
                                         "CpuFanNoteVKB",
                                         "DRAM-ABTempNote",
                                         "DRAM-CDTempNote",
                                         "DRAMTempNote",
                                         "Fan",
                                         "Fan Name:",
                                         "FanOvertime",
                                         "FanOvertimeDescript",
                                         "Front Fan",
                                         "MBTempNote",
                                         "N/A",
                                         "NB-HTTempNote",
                                         "PCHTempNote",
                                         "PCIE-1TempNote",
                                         "PCIE-2TempNote",
                                         "PCIE-2TempNoteVKA",
                                         "PCIE-2TempNoteVKB",
                                         "PchFanNameVKB",
                                         "PchFanNoteVKB",
                                         "Profile Name:",
                                         "Recommend",
                                         "Remains :",
                                         "Rename",
                                         "SATA6GTempNote",
                                         "Save",
                                         "Setting",
                                         "Side Fan",
                                         "Temperature",
                                         "Top Fan",
                                         "USB3.0-1TempNote",
                                         "USB3.0-1TempNoteVKA",
                                         "USB3.0-1TempNoteVKB",
                                         "USB3.0-2TempNote",
                                         "USB3.0-2TempNoteVKA",
                                         "USB3.0-2TempNoteVKB",
                                         "Undo",
                                         "Unknown",
                                         "VCCIO/VCCSATempNote",
                                         "VCCIOTempNote",
                                         "VCCSATempNote",
                                         "VCORE(Back)TempNote",
                                         "VCORE-1TempNote",
                                         "VCORE-2TempNote",
                                         "VCORETempNote",
                                         "VTTCPUTempNote",
                                         "Voltage",
                                         "WeightsError",
                                         "iGPUTempNote",
                                         "ProfileSilent",
                                         "ProfileStandard",
                                         "ProfilePerformance",
                                         "ProfileFullSpeed",
                                         "ProfileUser"};

// Texts the program asks for with "\n" turned into line breaks; anywhere else the two
// characters would show as they are.
bool convertsLineBreaks(const std::string& key) {
  // A key counts when it contains TempNote anywhere, not only at its end; for example
  // "CPUTempNote" and "VCORE(Back)TempNote" both match, while "CpuFanNote" does not.
  const std::string suffix = "TempNote";
  const bool temperatureNote = key.find(suffix) != std::string::npos;
  // FanSetupIntro and FanSetupNeedsService are allowed escapes although keysInUse does not list
  // them, so only this exemption and the every-language check touch them.
  return temperatureNote || key == "AssistantFan1@VKC" || key == "AssistantFan2@VKC" ||
         key == "CHA_FAN4" || key == "FanOvertime" || key == "FanOvertimeDescript" ||
         key == "FanSetupIntro" || key == "FanSetupNeedsService";
}

// The index maps each identifier to a language folder name; both the four-character and the
// two-character form of every identifier must be present and name the same language.
TEST(LanguageFiles, IndexNamesEachLanguageByFullAndPrimaryIdentifier) {
  const auto index = readIni(languageRoot / "NorMultiLang.ini");
  ASSERT_TRUE(index.has_value());
  const struct {
    const char* id;
    const char* language;
  } cases[] = {{"0409", "English"}, {"09", "English"}, {"040C", "French"},  {"0C", "French"},
               {"0407", "German"},  {"07", "German"},  {"0C0A", "Spanish"}, {"0A", "Spanish"}};
  for (const auto& c : cases)
    EXPECT_EQ(index->value("Languages", c.id).value_or("(none)"), c.language) << c.id;
  // Beyond the listed cases, every entry of the section must point at an existing language file,
  // so an index line naming a folder that was not installed fails here, tagged with its
  // identifier.
  for (const auto& entry : index->section("Languages")) {
    SCOPED_TRACE(entry.key);
    EXPECT_TRUE(std::filesystem::exists(languageRoot / entry.value / (entry.value + ".ini")));
  }
}

// Only presence is checked here; an empty English text still passes this test, but the next one
// rejects it because English is among the languages it walks.
TEST(LanguageFiles, EnglishHasEveryKeyInUse) {
  const IniFile english = languageFile("English");
  for (const std::string& key : keysInUse)
    EXPECT_TRUE(english.value("Translations", key).has_value()) << key;
}

TEST(LanguageFiles, EveryLanguageHasEveryEnglishKeyWithAText) {
  const IniFile english = languageFile("English");
  // Without this an empty or missing English section would make the loops below pass with no
  // checks at all.
  ASSERT_FALSE(english.section("Translations").empty());
  for (const std::string& language : languages) {
    const IniFile file = languageFile(language);
    // English sets the key list: a key found only in another language is never flagged, and each
    // missing or empty text is reported with its language.
    for (const auto& entry : english.section("Translations")) {
      const auto text = file.value("Translations", entry.key);
      EXPECT_TRUE(text.has_value() && !text->empty()) << language << " lacks " << entry.key;
    }
  }
}

TEST(LanguageFiles, LineBreakEscapesOnlyWhereTheProgramConvertsThem) {
  for (const std::string& language : languages) {
    const IniFile file = languageFile(language);
    for (const auto& entry : file.section("Translations")) {
      // Keys the program converts may hold escapes, so they are skipped before the search.
      if (convertsLineBreaks(entry.key)) continue;
      // The search is for a backslash followed by n as written in the file; a text such as
      // Line\nMore holds it at position 4 and fails, naming the language and key.
      EXPECT_EQ(entry.value.find("\\n"), std::string::npos) << language << ": " << entry.key;
    }
  }
}

// Without the value the version label falls back to a default silently.
TEST(AppSetup, NamesTheVersion) {
  // AppSetup.ini is read from the same program folder; a missing Version key and an empty value
  // both fail, since value_or turns absence into an empty text.
  const auto setup = readIni(std::filesystem::path(KELVANE_BIN_DIR) / "AppSetup.ini");
  ASSERT_TRUE(setup.has_value());
  EXPECT_FALSE(setup->value("Setup", "Version").value_or("").empty());
}

}  // namespace
