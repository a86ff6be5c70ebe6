// The hardware monitor library reading from kelvaned on a private bus: the tables are the
// daemon's sensors in the daemon's persisted order, a gone sensor or a gone daemon reads as
// failed in its place, and a stalled fan shows as such.
#include "DaemonHarness.h"

#include "DaemonClient.h"
#include "DaemonSource.h"
#include "outside/quillmon/board/DemoBoard.h"
#include "Monitor.h"

#include <gtest/gtest.h>

#include <systemd/sd-bus.h>

#include <cmath>
#include <csignal>
#include <thread>

namespace kelvaned::testing {
namespace {

using quillmon::SensorKind;

constexpr const char* kCpuFan = "kelvsim-isa-0290/pwm1";
constexpr const char* kBoard = "VANTARA VKB";

struct BusSensor {
  std::string identity;
  std::string label;
  std::string kind;
  double value = 0;
};

// ListSensors as the daemon answers it, read here without the library.
std::vector<BusSensor> DaemonSensors() {
  std::vector<BusSensor> sensors;
  sd_bus* bus = nullptr;
  sd_bus_message* reply = nullptr;
  if (sd_bus_open_system(&bus) >= 0 &&
      sd_bus_call_method(bus, "org.kelvane.FanControl1", "/org/kelvane/FanControl1",
                         "org.kelvane.FanControl1.Manager", "ListSensors", nullptr, &reply,
                         "") >= 0 &&
      sd_bus_message_enter_container(reply, 'a', "(sssddddb)") >= 0) {
    const char *identity, *label, *kind;
    double value, low, high, critical;
    int alarm;
    while (sd_bus_message_read(reply, "(sssddddb)", &identity, &label, &kind, &value, &low, &high,
                               &critical, &alarm) > 0)
      sensors.push_back({identity, label, kind, value});
  }
  sd_bus_message_unref(reply);
  sd_bus_flush_close_unref(bus);
  return sensors;
}

std::vector<std::string> WeightSlots() {
  std::vector<std::string> slots;
  sd_bus* bus = nullptr;
  char** names = nullptr;
  if (sd_bus_open_system(&bus) >= 0 &&
      sd_bus_get_property_strv(bus, "org.kelvane.FanControl1", "/org/kelvane/FanControl1",
                               "org.kelvane.FanControl1.Manager", "WeightSlots", nullptr,
                               &names) >= 0) {
    for (char** name = names; *name; ++name) {
      slots.emplace_back(*name);
      std::free(*name);
    }
    std::free(names);
  }
  sd_bus_flush_close_unref(bus);
  return slots;
}

double Scale(SensorKind kind) {
  return kind == SensorKind::Temperature ? 10 : kind == SensorKind::Voltage ? 1000 : 1;
}

// How far a reading moves in a few ticks of the simulated board, in the record's unit.
double Tolerance(SensorKind kind) {
  return kind == SensorKind::Temperature ? 20 : kind == SensorKind::Voltage ? 30 : 150;
}

class QuillmonDaemonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(harness_.Folder() / "sys/class/dmi/id");
    WriteText(harness_.Folder() / "sys/class/dmi/id/board_name", std::string(kBoard) + "\n");
    setenv("KELVANE_SYSFS_ROOT", (harness_.Folder() / "sys").c_str(), 1);
    // Failsafes after three 50 ms ticks, so the tests need not wait seconds.
    WriteText(harness_.Folder() / "kelvaned.conf",
              "[daemon]\nramp = 100\nlost-seconds = 0.15\nstall-seconds = 0.15\n");
  }
  void TearDown() override { unsetenv("KELVANE_SYSFS_ROOT"); }

  void Start() { harness_.StartDaemon({"--backend", "sim"}); }

  std::vector<QuillmonProbeRecord> Table(SensorKind kind) {
    std::vector<QuillmonProbeRecord> table(static_cast<std::size_t>(monitor_.Count(kind)));
    monitor_.Fill(kind, table.data());
    return table;
  }

  // The records of one refresh (the three kinds in the program's order).
  std::array<std::vector<QuillmonProbeRecord>, 3> Refresh() {
    std::array<std::vector<QuillmonProbeRecord>, 3> tables;
    for (SensorKind kind : quillmon::kAllKinds) tables[quillmon::KindSlot(kind)] = Table(kind);
    return tables;
  }

  static std::string Name(const QuillmonProbeRecord& record) { return record.name; }

  DaemonHarness harness_;
  quillmon::Monitor monitor_{
      std::make_unique<quillmon::DaemonSource>(std::make_unique<quillmon::DaemonClient>()), {}};
};

TEST_F(QuillmonDaemonTest, TheTablesAreTheDaemonsSensorsInItsOrder) {
  Start();
  const auto tables = Refresh();
  const std::vector<BusSensor> sensors = DaemonSensors();
  ASSERT_FALSE(sensors.empty());
  for (SensorKind kind : quillmon::kAllKinds) {
    std::vector<BusSensor> ofKind;
    for (const BusSensor& sensor : sensors)
      if (sensor.kind == KindName(kind)) ofKind.push_back(sensor);
    const auto& table = tables[quillmon::KindSlot(kind)];
    ASSERT_EQ(table.size(), ofKind.size()) << KindName(kind);
    for (std::size_t i = 0; i < table.size(); ++i) {
      EXPECT_EQ(Name(table[i]), ofKind[i].label);
      EXPECT_EQ(table[i].reserved[0], QUILLMON_STATUS_OK) << ofKind[i].identity;
      // Read a tick apart at most: the simulated board moves slowly.
      EXPECT_NEAR(table[i].value, ofKind[i].value * Scale(kind), Tolerance(kind))
          << ofKind[i].identity;
    }
  }
  // The demo board's sensors: its twelve temperatures by name, its rails, a fan per output.
  const quillmon::DemoBoard board = quillmon::DemoBoardFor(kBoard);
  const auto& temperatures = tables[quillmon::KindSlot(SensorKind::Temperature)];
  ASSERT_EQ(temperatures.size(), board.temperatures.size());
  for (std::size_t i = 0; i < temperatures.size(); ++i)
    EXPECT_EQ(Name(temperatures[i]), board.temperatures[i].name);
  const auto& voltages = tables[quillmon::KindSlot(SensorKind::Voltage)];
  ASSERT_EQ(voltages.size(), board.voltages.size());
  EXPECT_EQ(Name(voltages[0]), board.voltages[0].name);
  const auto& fans = tables[quillmon::KindSlot(SensorKind::Fan)];
  ASSERT_EQ(fans.size(), 7u);
  EXPECT_EQ(Name(fans[0]), "CPU Fan");
  EXPECT_EQ(Name(fans[6]), "Assistant Fan 2");
  // Each output names its fan sensor, which carries the output's name.
  EXPECT_EQ(RunCommand({"/usr/bin/busctl", "--system", "get-property", "org.kelvane.FanControl1",
                        "/org/kelvane/FanControl1/control/kelvsim_2disa_2d0290_2fpwm7",
                        "org.kelvane.FanControl1.Control", "Fan"})
                .out,
            "s \"kelvsim-isa-0290/fan7\"\n");
  EXPECT_NE(harness_.Ctl({"controls"}).out.find("Assistant Fan 2"), std::string::npos);
}

// What a program that loads the built library sees, with QUILLMON_SOURCE unset or set.
std::string WhatTheLibraryGives(const DaemonHarness& harness, const char* source) {
  if (source)
    setenv("QUILLMON_SOURCE", source, 1);
  else
    unsetenv("QUILLMON_SOURCE");
  setenv("KELVANE_STATE_DIR", (harness.Folder() / "program-state").c_str(), 1);
  CommandResult counts = RunCommand({(DaemonHarness::TestFolder() / "quillmon_counts").string(),
                                     (DaemonHarness::ProgramFolder() / "libquillmon.so").string()});
  unsetenv("QUILLMON_SOURCE");
  EXPECT_EQ(counts.status, 0) << counts.err;
  return counts.out;
}

// With the daemon's name owned, the library's automatic choice is the daemon; asked for, the
// simulator still runs in-process (its five fans tell it apart from the daemon's seven).
TEST_F(QuillmonDaemonTest, TheLibraryPicksTheDaemonWhenItRuns) {
  Start();
  EXPECT_EQ(WhatTheLibraryGives(harness_, nullptr), "2:8 3:12 4:7 CPU\n");
  EXPECT_EQ(WhatTheLibraryGives(harness_, "daemon"), "2:8 3:12 4:7 CPU\n");
  EXPECT_EQ(WhatTheLibraryGives(harness_, "sim"), "2:8 3:12 4:5 CPU\n");
}

TEST_F(QuillmonDaemonTest, TheOrderIsTheFirstSeenOrderAndAGoneSensorKeepsItsPlace) {
  Start();
  const std::vector<BusSensor> first = DaemonSensors();
  ASSERT_GE(first.size(), 14u);
  ASSERT_EQ(harness_.StopDaemon(SIGTERM), 0);

  // As if the sensors had first been seen in another order, with one that is gone today: the
  // second temperature first seen first, the first one last, and a lost disk sensor in between.
  const std::string order = ReadText(harness_.StateDir() / "sensors.order");
  ASSERT_NE(order.find("kelvsim-isa-0290/temp2"), std::string::npos) << order;
  std::string shuffled = "kelvane-sensor-order 1\n";
  shuffled += "sensor \"kelvsim-isa-0290/temp2\" \"temperature\" \"" + first[1].label + "\"\n";
  shuffled += "sensor \"nvme-pci-0100/temp1\" \"temperature\" \"Composite\"\n";
  for (std::size_t i = 2; i < first.size(); ++i)
    shuffled += "sensor \"" + first[i].identity + "\" \"" + first[i].kind + "\" \"" +
                first[i].label + "\"\n";
  shuffled += "sensor \"kelvsim-isa-0290/temp1\" \"temperature\" \"" + first[0].label + "\"\n";
  shuffled += "end\n";
  WriteText(harness_.StateDir() / "sensors.order", shuffled);
  Start();

  const std::vector<BusSensor> second = DaemonSensors();
  ASSERT_EQ(second.size(), first.size() + 1);
  EXPECT_EQ(second[0].identity, "kelvsim-isa-0290/temp2");
  EXPECT_EQ(second[1].identity, "nvme-pci-0100/temp1");
  EXPECT_TRUE(std::isnan(second[1].value));
  EXPECT_EQ(second.back().identity, "kelvsim-isa-0290/temp1");
  const std::vector<std::string> slots = WeightSlots();
  ASSERT_EQ(slots.size(), 12u);
  // Twelve temperatures are there: the gone one, which no weight follows, gives its slot up.
  EXPECT_EQ(slots[0], "kelvsim-isa-0290/temp2");
  EXPECT_EQ(slots[1], "kelvsim-isa-0290/temp3");
  EXPECT_EQ(slots[11], "kelvsim-isa-0290/temp1");

  const auto temperatures = Table(SensorKind::Temperature);
  ASSERT_EQ(temperatures.size(), 13u);
  EXPECT_EQ(Name(temperatures[0]), first[1].label);
  EXPECT_EQ(Name(temperatures[1]), "Composite");
  EXPECT_EQ(temperatures[1].reserved[0], QUILLMON_STATUS_FAILED);
  EXPECT_EQ(temperatures[1].warning, 1);
  EXPECT_EQ(Name(temperatures[12]), first[0].label);
  EXPECT_EQ(temperatures[12].reserved[0], QUILLMON_STATUS_OK);
  EXPECT_EQ(temperatures[0].reserved[0], QUILLMON_STATUS_OK);

  // Another restart keeps that order; the file is not rewritten when nothing is new (it was
  // when the disk sensor was first missed, to keep when that was).
  const std::string noted = ReadText(harness_.StateDir() / "sensors.order");
  EXPECT_NE(noted.find("\"Composite\" gone "), std::string::npos) << noted;
  ASSERT_EQ(harness_.StopDaemon(SIGTERM), 0);
  Start();
  const std::vector<BusSensor> third = DaemonSensors();
  ASSERT_EQ(third.size(), second.size());
  for (std::size_t i = 0; i < third.size(); ++i) EXPECT_EQ(third[i].identity, second[i].identity);
  EXPECT_EQ(ReadText(harness_.StateDir() / "sensors.order"), noted);
}

TEST_F(QuillmonDaemonTest, AStoppedDaemonReadsFailedInPlaceUntilItIsBack) {
  Start();
  const auto before = Refresh();
  ASSERT_FALSE(before[1].empty());
  ASSERT_EQ(harness_.StopDaemon(SIGTERM), 0);
  std::this_thread::sleep_for(quillmon::DaemonSource::kSnapshotLife);

  const auto gone = Refresh();
  for (SensorKind kind : quillmon::kAllKinds) {
    const auto& table = gone[quillmon::KindSlot(kind)];
    ASSERT_EQ(table.size(), before[quillmon::KindSlot(kind)].size());
    for (std::size_t i = 0; i < table.size(); ++i) {
      EXPECT_EQ(table[i].reserved[0], QUILLMON_STATUS_FAILED);
      EXPECT_EQ(table[i].warning, 1);
      EXPECT_EQ(Name(table[i]), Name(before[quillmon::KindSlot(kind)][i]));
    }
  }

  Start();
  std::this_thread::sleep_for(quillmon::DaemonSource::kSnapshotLife);
  const auto back = Refresh();
  for (const auto& table : back)
    for (const QuillmonProbeRecord& record : table)
      EXPECT_EQ(record.reserved[0], QUILLMON_STATUS_OK) << Name(record);
  EXPECT_GT(back[quillmon::KindSlot(SensorKind::Temperature)][0].value, 200);
}

TEST_F(QuillmonDaemonTest, AStalledFanReadsStalledWithAWarning) {
  Start();
  ASSERT_EQ(harness_.Ctl({"curve", kCpuFan, "20:30%", "60:30%", "90:30%"}).status, 0);
  ASSERT_EQ(harness_.Ctl({"fault", "stall", kCpuFan, "on"}).status, 0);
  ASSERT_TRUE(WaitUntil([&] { return harness_.ControlNumber(kCpuFan, "Stalled") == 1; }));
  std::this_thread::sleep_for(quillmon::DaemonSource::kSnapshotLife);
  auto fans = Refresh()[quillmon::KindSlot(SensorKind::Fan)];
  ASSERT_EQ(Name(fans[0]), "CPU Fan");
  EXPECT_EQ(fans[0].reserved[0], QUILLMON_STATUS_STALLED);
  EXPECT_EQ(fans[0].warning, 1);
  EXPECT_EQ(fans[1].reserved[0], QUILLMON_STATUS_OK);

  // A lost source: the CPU temperature stops reading, so the CPU fan's control runs blind.
  ASSERT_EQ(harness_.Ctl({"fault", "stall", kCpuFan, "off"}).status, 0);
  ASSERT_EQ(harness_.Ctl({"fault", "dead-sensor", "kelvsim-isa-0290/temp1", "on"}).status, 0);
  ASSERT_TRUE(WaitUntil([&] {
    return harness_.ControlNumber(kCpuFan, "LostSource") == 1 &&
           harness_.ControlNumber(kCpuFan, "Stalled") == 0;
  }));
  std::this_thread::sleep_for(quillmon::DaemonSource::kSnapshotLife);
  const auto tables = Refresh();
  fans = tables[quillmon::KindSlot(SensorKind::Fan)];
  EXPECT_EQ(fans[0].reserved[0], QUILLMON_STATUS_LOST_SOURCE);
  EXPECT_EQ(fans[0].warning, 1);
  const auto& temperatures = tables[quillmon::KindSlot(SensorKind::Temperature)];
  EXPECT_EQ(temperatures[0].reserved[0], QUILLMON_STATUS_FAILED);
}

}  // namespace
}  // namespace kelvaned::testing
