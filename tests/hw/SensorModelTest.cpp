/*
 * Tests the temperature, voltage and fan sensor classes over one ProbeTables bound to the fake
 * hardware monitor. SetUp gives the fake two records for each kind, and the tests read the fake's
 * call log to check which tables are counted, read and written, and in what order. Sensor objects
 * share tables_, so a load, write or refresh through one of them covers all three kinds. The last
 * test also installs the fake firmware library so fan BIOS names come from its group 6.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FakeAcpi.h"
#include "FakeHardwareMonitor.h"
#include "hw/FanSensor.h"
#include "hw/ProbeTables.h"
#include "hw/TempSensor.h"
#include "hw/VoltSensor.h"

namespace {

using dali::ProbeTables;
using fake_monitor::Call;
using fake_monitor::Probe;

constexpr int kVolt = 2, kTemp = 3, kFan = 4;

class SensorModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Probe arguments are id, value, warning, alertEnabled and name; the first temperature also
    // has setting1 7 and setting2 8, which the write-back test checks are kept.
    fake_monitor::Reset({
        {kVolt, {Probe(20, 1200, 1, 0, "VCORE"), Probe(21, -1, 0, 1, "+12V")}},
        {kTemp, {Probe(30, 455, 1, 0, "CPU", 7, 8), Probe(31, -25, 0, 1, "MB")}},
        {kFan,
         {Probe(0x06080001, 1500, 1, 1, "CPU_FAN"), Probe(0x06080002, 900, 1, 0, "CHA_FAN1")}},
    });
  }
  // Constructed before SetUp fills the fake, so the data the sensors see is loaded later, when
  // sensor objects are built.
  ProbeTables tables_{fake_monitor::Functions};
};

TEST_F(SensorModelTest, ReadsEveryKindAndConvertsValues) {
  dali::TempSensorImpNew temps(tables_);
  dali::VoltSensorImpNew volts(tables_);
  dali::FanSensorImpNew fans(tables_);

  ASSERT_EQ(temps.Count(), 2);
  EXPECT_EQ(temps.Value(1), -25);
  EXPECT_EQ(temps.Name(0), "CPU");
  EXPECT_EQ(temps.Id(1), 31);
  // The +12V record holds -1, which as an unsigned 32-bit number is 4294967295.
  EXPECT_DOUBLE_EQ(volts.Value(0), 1200.0);
  EXPECT_DOUBLE_EQ(volts.Value(1), 4294967295.0);  // millivolts are unsigned
  EXPECT_EQ(fans.Value(0), 1500);
  EXPECT_EQ(fans.Name(1), "CHA_FAN1");
}

TEST_F(SensorModelTest, OnlyFanWarningsFollowTheAlertSwitch) {
  dali::TempSensorImpNew temps(tables_);
  dali::VoltSensorImpNew volts(tables_);
  dali::FanSensorImpNew fans(tables_);

  // Record 0 of each kind has warning 1 and alertEnabled 0.
  EXPECT_EQ(temps.Warning(0), 1) << "switched off, still warns";
  EXPECT_EQ(volts.Warning(0), 1) << "switched off, still warns";
  EXPECT_EQ(fans.Warning(0), 1);
  EXPECT_EQ(fans.Warning(1), 0) << "a fan with its alert off never warns";
}

// The library's status of a reading reaches the fan and temperature objects; a number it does
// not know reads as no reading.
TEST_F(SensorModelTest, TheReadingsStatusIsOnTheSensorObjects) {
  auto& world = fake_monitor::TheWorld();
  // reserved[0] carries the status: 2 reads as Stalled, 3 as LostSource, 1 as Failed, and 77, a
  // number the sensors do not know, also as Failed.
  world.tables[kFan][0].reserved[0] = 2;
  world.tables[kFan][1].reserved[0] = 3;
  world.tables[kTemp][1].reserved[0] = 1;
  world.tables[kTemp][0].reserved[0] = 77;
  dali::TempSensor temps(std::make_unique<dali::TempSensorImpNew>(tables_));
  dali::FanSensorImpNew fans(tables_);

  EXPECT_EQ(fans.Status(0), dali::ReadingStatus::Stalled);
  // A stalled fan still warns, as its warning and alert are both 1.
  EXPECT_EQ(fans.Warning(0), 1);
  EXPECT_EQ(fans.Status(1), dali::ReadingStatus::LostSource);
  EXPECT_EQ(temps.Status(1), dali::ReadingStatus::Failed);
  EXPECT_EQ(temps.Status(0), dali::ReadingStatus::Failed);

  world.tables[kFan][0].reserved[0] = 0;
  fans.Refresh();
  EXPECT_EQ(fans.Status(0), dali::ReadingStatus::Ok);
}

TEST_F(SensorModelTest, CountsAreFixedAtTheFirstLoad) {
  dali::TempSensorImpNew temps(tables_);
  auto& world = fake_monitor::TheWorld();
  // Set after temps has loaded, so a count query now would answer 7.
  world.reportedCounts[kVolt] = 7;
  world.calls.clear();

  dali::VoltSensorImpNew volts(tables_);

  // The second sensor object still sees 2, because the count is not asked for again.
  EXPECT_EQ(volts.Count(), 2);
  const std::vector<Call> reread{{Call::Read, kVolt}, {Call::Read, kTemp}, {Call::Read, kFan}};
  EXPECT_EQ(world.calls, reread) << "a later load re-reads all tables but asks no counts";
}

TEST_F(SensorModelTest, AnAlertSwitchWritesAllTablesBackInKindOrder) {
  dali::TempSensorImpNew temps(tables_);
  auto& world = fake_monitor::TheWorld();
  world.calls.clear();

  // Returns 0 and writes every kind's table in kind order, not only temperatures.
  EXPECT_EQ(temps.SetAlertEnabled(0, true), 0);

  const std::vector<Call> written{{Call::Write, kVolt}, {Call::Write, kTemp}, {Call::Write, kFan}};
  EXPECT_EQ(world.calls, written);
  EXPECT_EQ(temps.AlertEnabled(0), 1) << "visible before the next refresh";
  const auto& stored = world.tables[kTemp][0];
  EXPECT_EQ(stored.alertEnabled, 1);
  // 7 and 8 survive because the program writes back the settings it read.
  EXPECT_EQ(stored.setting1, 7);
  EXPECT_EQ(stored.setting2, 8);
}

TEST_F(SensorModelTest, RefreshRereadsAllKindsAndKeepsUserChanges) {
  dali::FanSensorImpNew fans(tables_);
  // Written to the fake at once, so the reread below keeps it.
  fans.SetAlertEnabled(1, true);
  auto& world = fake_monitor::TheWorld();
  // Changed only in the fake; Refresh must pick it up.
  world.tables[kFan][0].value = 1777;
  world.calls.clear();

  EXPECT_TRUE(fans.Refresh());

  const std::vector<Call> reread{{Call::Read, kVolt}, {Call::Read, kTemp}, {Call::Read, kFan}};
  EXPECT_EQ(world.calls, reread);
  EXPECT_EQ(fans.Value(0), 1777);
  EXPECT_EQ(fans.AlertEnabled(1), 1);
}

TEST_F(SensorModelTest, ANewFanNameShowsAtOnceAndLastsAsLongAsTheLibraryKeepsIt) {
  dali::FanSensorImpNew fans(tables_);

  fans.SetName(1, "Front intake");
  EXPECT_EQ(fans.Name(1), "Front intake");
  fans.Refresh();
  EXPECT_EQ(fans.Name(1), "Front intake");

  // A name changed on the library side wins at the next Refresh.
  std::strcpy(fake_monitor::TheWorld().tables[kFan][1].name, "Reset by library");
  fans.Refresh();
  EXPECT_EQ(fans.Name(1), "Reset by library");
}

TEST_F(SensorModelTest, LongNamesAreCutTo31BytesWithoutSplittingACharacter) {
  dali::FanSensorImpNew fans(tables_);

  fans.SetName(0, std::string(40, 'x'));
  // 40 bytes are cut to 31, leaving room for a terminator in the 32-byte field.
  EXPECT_EQ(fans.Name(0), std::string(31, 'x'));

  // 30 ASCII bytes and a 2-byte character would need 32 bytes: the character goes.
  fans.SetName(0, std::string(30, 'a') + "\xC3\xA9");
  EXPECT_EQ(fans.Name(0), std::string(30, 'a'));
}

TEST_F(SensorModelTest, ANameWithoutTerminatorIsReadSafely) {
  auto& fan = fake_monitor::TheWorld().tables[kFan][0];
  // All 32 bytes of the name are filled, so there is no terminator and reading must stop at the
  // field's end.
  std::memset(fan.name, 'N', sizeof fan.name);
  dali::FanSensorImpNew fans(tables_);

  EXPECT_EQ(fans.Name(0), std::string(32, 'N'));
  fans.SetAlertEnabled(0, false);  // writes the application copy, cut to 31 and terminated
  EXPECT_EQ(fans.Name(0), std::string(31, 'N'));
}

TEST_F(SensorModelTest, AbsurdCountsGiveAnEmptyList) {
  auto& world = fake_monitor::TheWorld();
  world.reportedCounts[kVolt] = -3;
  // Both -3 and one past the per-kind maximum are rejected.
  world.reportedCounts[kFan] = ProbeTables::kMaxRecordsPerKind + 1;

  dali::VoltSensorImpNew volts(tables_);
  dali::FanSensorImpNew fans(tables_);
  dali::TempSensorImpNew temps(tables_);

  EXPECT_EQ(volts.Count(), 0);
  EXPECT_EQ(fans.Count(), 0);
  EXPECT_EQ(temps.Count(), 2);
  for (const Call& call : world.calls) {
    if (call.operation == Call::Read) {
      EXPECT_EQ(call.kind, kTemp) << "no read into an empty table";
    }
  }
}

TEST(SensorModelWithoutLibrary, EveryListIsEmptyAndLoadingIsRetried) {
  int attempts = 0;
  // The loader always fails and counts its calls.
  ProbeTables tables([&] {
    ++attempts;
    return std::optional<dali::HardwareMonitorFunctions>();
  });
  dali::TempSensorImpNew temps(tables);
  dali::FanSensorImpNew fans(tables);

  EXPECT_EQ(temps.Count(), 0);
  EXPECT_EQ(fans.Count(), 0);
  EXPECT_TRUE(temps.Refresh());
  // The loader ran twice, so a failed load does not stop Refresh from trying again.
  EXPECT_EQ(attempts, 2);
}

TEST_F(SensorModelTest, HandlesForwardToTheirImplementation) {
  // The handles own their implementations and pass calls through.
  dali::TempSensor temps(std::make_unique<dali::TempSensorImpNew>(tables_));
  dali::FanSensor fans(std::make_unique<dali::FanSensorImpNew>(tables_));

  EXPECT_EQ(temps.Count(), 2);
  EXPECT_EQ(temps.Value(0), 455);
  fans.SetName(0, "Pump");
  EXPECT_EQ(fans.Name(0), "Pump");
}

using SensorModelDeathTest = SensorModelTest;

TEST_F(SensorModelDeathTest, AnIndexPastTheEndIsAProgrammingError) {
  dali::TempSensorImpNew temps(tables_);
  // Index 2 with two temperature records fails the Count assertion in the sensor source.
  EXPECT_DEATH(temps.Value(2), "index < Count\\(\\), file src.norvik.Sensor");
}

TEST_F(SensorModelTest, BiosNameIsTheMatchingGroupSixItemsName) {
  // Installs an empty fake firmware world; the fans look their BIOS names up there.
  auto& acpi = fake_acpi::Install();
  // Fan 1's id 0x06080002 matches the second item, laid out as a string item; fan 0's id
  // 0x06080001 matches nothing.
  acpi.groups[6] = {
      {0x06070005, std::string("Unrelated"), 0, 0},
      {0x06080002, std::string("CHA_FAN1 (BIOS)"), 0, 0, 1, std::string("x")},
  };
  dali::FanSensorImpNew fans(tables_);

  EXPECT_EQ(fans.BiosName(1), "CHA_FAN1 (BIOS)");
  EXPECT_EQ(fans.BiosName(0), "") << "no item with the fan's id";
  // Without group 6 the lookup fails and BiosName gives an empty name.
  acpi.groups.erase(6);
  EXPECT_EQ(fans.BiosName(1), "") << "group cannot be read";
}

}  // namespace
