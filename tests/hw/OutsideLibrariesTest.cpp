// The program's side against the real outside libraries of the build, on the VKB demo board.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "hw/AcpiLibrary.h"
#include "hw/BiosGroupReader.h"
#include "hw/BoardIdentification.h"
#include "hw/FanSensor.h"
#include "hw/FindBiosItem.h"
#include "hw/ProbeTables.h"
#include "hw/TempSensor.h"
#include "platform/ProgramFolder.h"

namespace {

namespace fs = std::filesystem;

// Build output folder, where the real libraries are expected.
const fs::path kBin = KELVANE_BIN_DIR;
const fs::path kBoard = fs::path(KELVANE_SOURCE_DIR) / "demo" / "boards" / "vantara-vkb";

class OutsideLibrariesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skips when a library or the demo board is missing; this happens before state_ is set, which
    // is why TearDown checks it for empty.
    for (const char* library : {"libquillmon.so", "libnoracpi.so", "libboardquery.so"})
      if (!fs::exists(kBin / library)) GTEST_SKIP() << library << " is not built";
    if (!fs::exists(kBoard)) GTEST_SKIP() << "no demo board";
    // Per-process state folder; the variables below point the program and libraries at it and at
    // the board's sysfs tree.
    state_ = fs::temp_directory_path() / ("kelvane-outside-" + std::to_string(::getpid()));
    fs::create_directories(state_);
    setenv("KELVANE_HEADLESS", "1", 1);
    setenv("KELVANE_STATE_DIR", state_.c_str(), 1);
    setenv("KELVANE_REGISTRY", (state_ / "registry").c_str(), 1);
    setenv("KELVANE_SYSFS_ROOT", (kBoard / "sysfs").c_str(), 1);
    setenv("QUILLMON_SOURCE", "sim", 1);
    // The firmware library gets a copy of the board's items, so whatever it stores stays out of
    // the source tree.
    fs::copy_file(kBoard / "firmware.items", state_ / "firmware.items");
    setenv("NORACPI_STORE", (state_ / "firmware.items").c_str(), 1);
    // Libraries are looked up beside the program, here the build folder.
    platform::SetProgramFolder(kBin);
  }
  void TearDown() override {
    if (!state_.empty()) fs::remove_all(state_);
  }
  fs::path state_;
};

TEST_F(OutsideLibrariesTest, BoardSensorsAndFirmwareItemsComeThroughTheRealLibraries) {
  char model[kBoardModelSize];
  IdentifyBoard(model);
  EXPECT_STREQ(model, "VANTARA VKB");

  ASSERT_TRUE(LoadAcpiLibrary());
  InitAcpi();
  EXPECT_TRUE(FindBiosItem(0x04070025));
  // The demo board has 0x04070025 but not 0x04080024.
  EXPECT_FALSE(FindBiosItem(0x04080024));

  BiosGroupReader reader;
  ASSERT_TRUE(reader.Open(4));
  while (!reader.IsDone() && reader.ItemId() != 0x04010011) reader.Next();
  ASSERT_FALSE(reader.IsDone());
  const auto shutdown = reader.CreateItem();
  EXPECT_EQ(shutdown->Name(), "Shutdown Temperature");
  EXPECT_EQ(shutdown->IndexToString(0), "Disabled");
  EXPECT_EQ(shutdown->IndexToString(1), "85");
  reader.Close();

  dali::ProbeTables tables(dali::BindHardwareMonitor);
  dali::TempSensorImpNew temps(tables);
  dali::FanSensorImpNew fans(tables);
  ASSERT_GT(temps.Count(), 0);
  ASSERT_GT(fans.Count(), 0);
  EXPECT_EQ(fans.BiosName(0), "CPU_FAN");

  // The new name goes out through the library and must come back unchanged after Refresh.
  fans.SetName(0, "Radiator");
  EXPECT_EQ(fans.Name(0), "Radiator");
  fans.Refresh();
  EXPECT_EQ(fans.Name(0), "Radiator") << "the library keeps what it is given";
}

}  // namespace
