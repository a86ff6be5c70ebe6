/*
 * Exercises Firmware over a real store file in a temporary folder. Load parses the file, SetValue
 * changes an item in memory and, with SaveToStore, rewrites the file, and the Write methods fill
 * caller buffers with argument lists. SetUp writes kStore fresh for each test. Saving rewrites
 * only the changed item's line and keeps comments and other lines. It refuses to write when the
 * file differs from what was last read or written. A refused change leaves both the file and the
 * in-memory value as they were.
 */
#include "Firmware.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace noracpi {
namespace {

using outside_test::ReadFile;
using outside_test::TemporaryFolder;
using outside_test::WriteFile;

// The extra spaces before 'value' and the comment line show which parts a save rewrites and which
// it keeps.
constexpr const char* kStore =
    "# keep this comment\n"
    "group 4\n"
    "  string 0x04080024 \"Fan Overtime\"   value 0 default 0\n"
    "    option \"Off\"\n    option \"1 Minute\"\n    option \"3 Minutes\"\n"
    "  boolean 0x04070025 \"Fan Stop\" value 0\n";

class FirmwareTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(storeFile, kStore); }
  Firmware Load() {
    auto firmware = Firmware::Load(storeFile);
    EXPECT_TRUE(firmware) << firmware.Error();
    // Moves the loaded Firmware out of the result; the EXPECT above reports a load failure with
    // its message.
    return std::move(firmware.Value());
  }
  TemporaryFolder folder;
  // folder is declared before storeFile, so it is built first and storeFile's initializer can use
  // it.
  std::filesystem::path storeFile = folder / "firmware.items";
};

TEST_F(FirmwareTest, SavingRewritesOnlyTheChangedItemsLine) {
  Firmware firmware = Load();
  ASSERT_TRUE(firmware.SetValue(0x04080024, 2, Persistence::SaveToStore));
  EXPECT_EQ(firmware.FindItem(0x04080024)->value, 2);
  std::string expected = kStore;
  // Replaces the text from 'string' to the end of its line, so the two leading spaces stay and
  // only the spacing inside the line changes.
  expected.replace(expected.find("string"),
                   expected.find('\n', expected.find("string")) - expected.find("string"),
                   "string 0x04080024 \"Fan Overtime\" value 2 default 0");
  EXPECT_EQ(ReadFile(storeFile), expected);
  Firmware reloaded = Load();
  EXPECT_EQ(reloaded.FindItem(0x04080024)->value, 2);

  ASSERT_TRUE(
      firmware.SetValue(0x04070025, 1, Persistence::SaveToStore));  // a second change on top
  EXPECT_EQ(Load().FindItem(0x04070025)->value, 1);
  EXPECT_EQ(Load().FindItem(0x04080024)->value, 2);
}

TEST_F(FirmwareTest, RefusesValuesOutsideTheOptionsAndUnknownItems) {
  Firmware firmware = Load();
  // The string item has three options, 0 to 2, and the boolean two; 0x04070026 is not in the
  // store.
  EXPECT_FALSE(firmware.SetValue(0x04080024, 3, Persistence::SaveToStore));
  EXPECT_FALSE(firmware.SetValue(0x04080024, -1, Persistence::SaveToStore));
  EXPECT_FALSE(firmware.SetValue(0x04070025, 2, Persistence::SaveToStore));
  EXPECT_FALSE(firmware.SetValue(0x04070026, 0, Persistence::SaveToStore));
  EXPECT_EQ(ReadFile(storeFile), kStore);
  EXPECT_EQ(firmware.FindItem(0x04080024)->value, 0);
}

TEST_F(FirmwareTest, SessionOnlyChangesLeaveTheFileAlone) {
  Firmware firmware = Load();
  ASSERT_TRUE(firmware.SetValue(0x04070025, 1, Persistence::SessionOnly));
  EXPECT_EQ(firmware.FindItem(0x04070025)->value, 1);
  EXPECT_EQ(ReadFile(storeFile), kStore);
}

TEST_F(FirmwareTest, DoesNotOverwriteAStoreChangedByOthers) {
  Firmware firmware = Load();
  const std::string edited = std::string(kStore) + "# edited by hand\n";
  // The file changes after Load, so the save below must notice it.
  WriteFile(storeFile, edited);
  auto set = firmware.SetValue(0x04070025, 1, Persistence::SaveToStore);
  ASSERT_FALSE(set);
  EXPECT_NE(set.Error().find("was changed since it was read"), std::string::npos);
  EXPECT_EQ(ReadFile(storeFile), edited);
  // The refused save does not apply the value in memory either.
  EXPECT_EQ(firmware.FindItem(0x04070025)->value, 0);
}

TEST_F(FirmwareTest, MalformedOrMissingStoreFailsWithTheFileAndLine) {
  // A boolean allows only 0 and 1, so value 7 on the second line is rejected.
  WriteFile(storeFile, "group 4\nboolean 0x04070025 \"Fan Stop\" value 7\n");
  auto malformed = Firmware::Load(storeFile);
  ASSERT_FALSE(malformed);
  EXPECT_NE(malformed.Error().find(storeFile.string() + " is malformed: line 2:"),
            std::string::npos)
      << malformed.Error();
  // Loading does not write the file, even when it fails.
  EXPECT_EQ(ReadFile(storeFile), "group 4\nboolean 0x04070025 \"Fan Stop\" value 7\n");

  auto missing = Firmware::Load(folder / "nothing.items");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.Error().find("nothing.items"), std::string::npos);
}

TEST_F(FirmwareTest, WritesListsOnlyWhenTheBufferHoldsThem) {
  Firmware firmware = Load();
  alignas(4) unsigned char buffer[64];
  std::int32_t size = sizeof buffer;
  ASSERT_TRUE(firmware.WriteGroupList(4, buffer, &size));
  // 4 bytes of count plus two integer arguments of 12 bytes each gives 28.
  EXPECT_EQ(size, 4 + 2 * 12);
  size = 20;
  EXPECT_FALSE(firmware.WriteGroupList(4, buffer, &size));
  // On failure the size is left as it was given.
  EXPECT_EQ(size, 20);
  size = sizeof buffer;
  EXPECT_FALSE(firmware.WriteGroupList(5, buffer, &size));
  // Fan Overtime's description is 4 + 12 (id) + 24 (name) + 3 × 12 (default, value, count) + 12 +
  // 20 + 20 (its three options) = 128 bytes.
  EXPECT_FALSE(
      firmware.WriteItemDescription(0x04080024, buffer, &size));  // needs more than 64 bytes
  size = 0;
  // A zero size, or null buffer and size pointers, fail instead of writing.
  EXPECT_FALSE(firmware.WriteItemDescription(0x04070025, buffer, &size));
  EXPECT_FALSE(firmware.WriteItemDescription(0x04070025, nullptr, nullptr));
}

}  // namespace
}  // namespace noracpi
