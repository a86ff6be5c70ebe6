#include "Monitor.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace quillmon {
namespace {

using outside_test::ReadFile;
using outside_test::TemporaryFolder;
using outside_test::WriteFile;

// A source whose readings the test sets; the monitor holds it, the test keeps a pointer.
class FakeSource : public SensorSource {
 public:
  std::vector<SensorReading> Read(SensorKind kind) override {
    std::vector<SensorReading> readings;
    for (const SensorReading& reading : sensors)
      if (reading.kind == kind) readings.push_back(reading);
    return readings;
  }
  std::vector<SensorReading> sensors = {
      {SensorKind::Voltage, "v0", "VCORE", 1200, false, {1100, 1300}},
      {SensorKind::Temperature, "t0", "CPU", 420, false, {0, 800}},
      {SensorKind::Temperature, "t1", "MB", 330, true, {0, 700}},
      {SensorKind::Fan, "f0", "CPU Fan", 1450, false, {300, 0}},
      {SensorKind::Fan, "f1", "Chassis Fan 1", 900, true, {300, 0}},
  };
};

class MonitorTest : public ::testing::Test {
 protected:
  std::unique_ptr<Monitor> NewMonitor() {
    auto fake = std::make_unique<FakeSource>();
    source = fake.get();
    return std::make_unique<Monitor>(std::move(fake), stateFile);
  }

  // What the program does: counts once, then whole tables in the order 2, 3, 4.
  struct Tables {
    std::vector<QuillmonProbeRecord> voltages, temperatures, fans;
    std::vector<QuillmonProbeRecord>& Of(SensorKind kind) {
      return kind == SensorKind::Voltage       ? voltages
             : kind == SensorKind::Temperature ? temperatures
                                               : fans;
    }
  };
  static Tables Load(Monitor& monitor) {
    Tables tables;
    for (SensorKind kind : kAllKinds)
      tables.Of(kind).resize(static_cast<std::size_t>(monitor.Count(kind)));
    ReadAll(monitor, tables);
    return tables;
  }
  static void ReadAll(Monitor& monitor, Tables& tables) {
    for (SensorKind kind : kAllKinds) monitor.Fill(kind, tables.Of(kind).data());
  }
  static void WriteAll(Monitor& monitor, Tables& tables) {
    for (SensorKind kind : kAllKinds) ASSERT_TRUE(monitor.Take(kind, tables.Of(kind).data()));
  }
  static void SetName(QuillmonProbeRecord& record, const char* name) {
    std::memset(record.name, 0, sizeof record.name);
    std::strncpy(record.name, name, sizeof record.name - 1);
  }

  TemporaryFolder folder;
  std::filesystem::path stateFile = folder / "state/quillmon.state";
  FakeSource* source = nullptr;
};

TEST_F(MonitorTest, FillsRecordsWithReadingsDefaultsAndIds) {
  auto monitor = NewMonitor();
  Tables tables = Load(*monitor);
  ASSERT_EQ(tables.fans.size(), 2u);
  const QuillmonProbeRecord& fan = tables.fans[1];
  EXPECT_EQ(fan.id, 0x06080002);
  EXPECT_EQ(fan.value, 900);
  EXPECT_EQ(fan.warning, 1);
  EXPECT_EQ(fan.setting1, 300);
  EXPECT_EQ(fan.alertEnabled, 1);
  EXPECT_STREQ(fan.name, "Chassis Fan 1");
  EXPECT_EQ(fan.reserved[0] | fan.reserved[1] | fan.reserved[2], 0);
  EXPECT_EQ(tables.temperatures[1].id, 0x03000002);
  EXPECT_EQ(tables.voltages[0].id, 0x02000001);
  EXPECT_EQ(tables.voltages[0].setting2, 1300);
}

// The caller's tables are sized at the first count: sensors that appear later stay out, and
// one that vanishes keeps its place and last value and reads as failed, with a warning.
TEST_F(MonitorTest, CountsAreFixedAtFirstLoad) {
  auto monitor = NewMonitor();
  Tables tables = Load(*monitor);
  source->sensors.push_back({SensorKind::Temperature, "t2", "PCH", 500, false, {}});
  source->sensors.erase(source->sensors.begin() + 1);  // "t0"
  source->sensors[1].value = 340;                      // "t1"
  EXPECT_EQ(monitor->Count(SensorKind::Temperature), 2);
  ReadAll(*monitor, tables);
  EXPECT_EQ(tables.temperatures[0].value, 420);
  EXPECT_STREQ(tables.temperatures[0].name, "CPU");
  EXPECT_EQ(tables.temperatures[0].reserved[0], QUILLMON_STATUS_FAILED);
  EXPECT_EQ(tables.temperatures[0].warning, 1);
  EXPECT_EQ(tables.temperatures[1].value, 340);
  EXPECT_EQ(tables.temperatures[1].reserved[0], QUILLMON_STATUS_OK);
}

// A reading's status travels in reserved[0]; any status but ok is a warning.
TEST_F(MonitorTest, AReadingsStatusIsInTheRecordAndRaisesTheWarning) {
  auto monitor = NewMonitor();
  source->sensors[3].status = ReadingStatus::Stalled;     // f0, not in alarm itself
  source->sensors[4].status = ReadingStatus::LostSource;  // f1
  Tables tables = Load(*monitor);
  EXPECT_EQ(tables.fans[0].reserved[0], QUILLMON_STATUS_STALLED);
  EXPECT_EQ(tables.fans[0].warning, 1);
  EXPECT_EQ(tables.fans[1].reserved[0], QUILLMON_STATUS_LOST_SOURCE);
  source->sensors[3].status = ReadingStatus::Ok;
  ReadAll(*monitor, tables);
  EXPECT_EQ(tables.fans[0].reserved[0], QUILLMON_STATUS_OK);
  EXPECT_EQ(tables.fans[0].warning, 0);
}

// The program writes all three tables back after one change and reads them again: the change
// shows at once, everything else stays as it was.
TEST_F(MonitorTest, WrittenTablesComeBackOnTheNextRead) {
  auto monitor = NewMonitor();
  Tables tables = Load(*monitor);
  Tables before = tables;
  tables.temperatures[0].alertEnabled = 0;
  SetName(tables.fans[0], "Radiator");
  tables.voltages[0].setting1 = 1000;
  WriteAll(*monitor, tables);
  ReadAll(*monitor, tables);
  EXPECT_EQ(tables.temperatures[0].alertEnabled, 0);
  EXPECT_STREQ(tables.fans[0].name, "Radiator");
  EXPECT_EQ(tables.voltages[0].setting1, 1000);
  EXPECT_EQ(tables.temperatures[1].alertEnabled, 1);
  EXPECT_STREQ(tables.fans[1].name, before.fans[1].name);
  EXPECT_EQ(tables.voltages[0].setting2, before.voltages[0].setting2);
}

TEST_F(MonitorTest, ChangesSurviveARestartAndOnlyChangesAreStored) {
  {
    auto monitor = NewMonitor();
    Tables tables = Load(*monitor);
    tables.fans[1].alertEnabled = 0;
    SetName(tables.fans[1], "Rear Fan");
    WriteAll(*monitor, tables);
  }
  EXPECT_EQ(ReadFile(stateFile),
            "quillmon-state 1\nsensor 4 \"f1\" alert 0 name \"Rear Fan\"\nend\n");
  auto monitor = NewMonitor();
  Tables tables = Load(*monitor);
  EXPECT_EQ(tables.fans[1].alertEnabled, 0);
  EXPECT_STREQ(tables.fans[1].name, "Rear Fan");

  // Back to the defaults: nothing left to store.
  tables.fans[1].alertEnabled = 1;
  SetName(tables.fans[1], "Chassis Fan 1");
  WriteAll(*monitor, tables);
  EXPECT_EQ(ReadFile(stateFile), "quillmon-state 1\nend\n");
}

// The program decides that a fan's warning counts only with its alert switch on; the library
// reports what the hardware says, whatever the switch.
TEST_F(MonitorTest, WarningsAreReportedWhateverTheAlertSwitch) {
  auto monitor = NewMonitor();
  Tables tables = Load(*monitor);
  tables.fans[1].alertEnabled = 0;
  tables.temperatures[1].alertEnabled = 0;
  WriteAll(*monitor, tables);
  ReadAll(*monitor, tables);
  EXPECT_EQ(tables.fans[1].warning, 1);
  EXPECT_EQ(tables.temperatures[1].warning, 1);
}

TEST_F(MonitorTest, NameWithoutTerminatorIsCutTo31Bytes) {
  auto monitor = NewMonitor();
  Tables tables = Load(*monitor);
  std::memset(tables.fans[0].name, 'x', sizeof tables.fans[0].name);
  WriteAll(*monitor, tables);
  ReadAll(*monitor, tables);
  EXPECT_EQ(std::string(tables.fans[0].name), std::string(31, 'x'));
}

TEST_F(MonitorTest, DamagedStateFileIsLeftAloneUntilSomethingChangesAndThenKeptAsACopy) {
  const std::string garbage = "quillmon-state 1\nsensor 4 \"f1\" alert 0\n";  // cut short
  WriteFile(stateFile, garbage);
  auto monitor = NewMonitor();
  Tables tables = Load(*monitor);
  EXPECT_EQ(tables.fans[1].alertEnabled, 1);
  WriteAll(*monitor, tables);  // nothing changed
  EXPECT_EQ(ReadFile(stateFile), garbage);

  tables.temperatures[0].alertEnabled = 0;
  WriteAll(*monitor, tables);
  EXPECT_EQ(ReadFile(stateFile), "quillmon-state 1\nsensor 3 \"t0\" alert 0\nend\n");
  EXPECT_EQ(ReadFile(stateFile.string() + ".corrupt.1"), garbage);
}

TEST_F(MonitorTest, AStateFileThatCannotBeReadIsNeverWrittenOver) {
  std::filesystem::create_directories(stateFile);  // a folder where the file belongs
  testing::internal::CaptureStderr();
  auto monitor = NewMonitor();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find(stateFile.string() + ": it is a folder"), std::string::npos) << said;
  Tables tables = Load(*monitor);
  tables.fans[0].alertEnabled = 0;
  auto taken = monitor->Take(SensorKind::Fan, tables.fans.data());
  ASSERT_FALSE(taken);
  EXPECT_NE(taken.Error().find("it is a folder"), std::string::npos) << taken.Error();
  EXPECT_TRUE(std::filesystem::is_directory(stateFile));
}

// Two programs on one state file: each writes only what it changed, onto what the file holds.
TEST_F(MonitorTest, TwoMonitorsSharingTheStateFileKeepEachOthersChanges) {
  auto first = NewMonitor();
  auto second = NewMonitor();
  Tables firstTables = Load(*first);
  Tables secondTables = Load(*second);
  firstTables.temperatures[0].alertEnabled = 0;
  WriteAll(*first, firstTables);
  SetName(secondTables.fans[0], "Pump");
  WriteAll(*second, secondTables);
  EXPECT_EQ(ReadFile(stateFile),
            "quillmon-state 1\nsensor 3 \"t0\" alert 0\nsensor 4 \"f0\" name \"Pump\"\nend\n");
  ReadAll(*second, secondTables);
  EXPECT_EQ(secondTables.temperatures[0].alertEnabled, 0) << "the other program's switch shows";
}

TEST_F(MonitorTest, SavingReplacesTheFileWholeAndLeavesNoTemporaryFiles) {
  auto monitor = NewMonitor();
  Tables tables = Load(*monitor);
  for (int round = 0; round < 3; ++round) {
    tables.temperatures[0].setting2 = 900 + round;
    WriteAll(*monitor, tables);
  }
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(stateFile.parent_path()))
    files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"quillmon.state", "quillmon.state.lock"}));
  EXPECT_EQ(ReadFile(stateFile), "quillmon-state 1\nsensor 3 \"t0\" setting2 902\nend\n");
}

// A change that could not be saved is not shown as if it were: the next read shows what is
// stored, so a muted warning does not look muted until the next start.
TEST_F(MonitorTest, FailedSaveIsReportedAndTheStoredValueShows) {
  WriteFile(folder / "state", "a file where the state folder should be");
  auto monitor = NewMonitor();
  Tables tables = Load(*monitor);
  tables.fans[0].alertEnabled = 0;
  auto taken = monitor->Take(SensorKind::Fan, tables.fans.data());
  ASSERT_FALSE(taken);
  EXPECT_NE(taken.Error().find("state"), std::string::npos) << taken.Error();
  ReadAll(*monitor, tables);
  EXPECT_EQ(tables.fans[0].alertEnabled, 1);
}

TEST_F(MonitorTest, RestoreDefaultsForgetsEveryChange) {
  auto monitor = NewMonitor();
  Tables tables = Load(*monitor);
  SetName(tables.fans[0], "Pump");
  WriteAll(*monitor, tables);
  ASSERT_TRUE(monitor->RestoreDefaults());
  ReadAll(*monitor, tables);
  EXPECT_STREQ(tables.fans[0].name, "CPU Fan");
  EXPECT_EQ(ReadFile(stateFile), "quillmon-state 1\nend\n");
}

}  // namespace
}  // namespace quillmon
