// The sensors' order across boots on fake hwmon trees: the same chips under other hwmon numbers
// give the hardware monitor library the same tables and the daemon the same weight slots, and a
// chip that is gone leaves its sensors in their places, reading as failed.
#include "DaemonHarness.h"
#include "FakeHwmonTree.h"

#include "DaemonClient.h"
#include "DaemonSource.h"
#include "Monitor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace kelvaned::testing {
namespace {

using quillmon::SensorKind;

const std::vector<int> kFirstBoot = {3, 1, 4, 5, 2};
const std::vector<int> kSecondBoot = {0, 6, 2, 1, 4};  // the same chips, other numbers

struct Seen {
  std::vector<std::string> names;  // every kind's table, kind after kind
  std::vector<std::int32_t> statuses;
  std::string slots;  // the daemon's WeightSlots as busctl prints them
};

// What a freshly started program sees of the daemon.
Seen Look() {
  quillmon::Monitor monitor(
      std::make_unique<quillmon::DaemonSource>(std::make_unique<quillmon::DaemonClient>()), {});
  Seen seen;
  for (SensorKind kind : quillmon::kAllKinds) {
    std::vector<QuillmonProbeRecord> table(static_cast<std::size_t>(monitor.Count(kind)));
    monitor.Fill(kind, table.data());
    for (const QuillmonProbeRecord& record : table) {
      seen.names.emplace_back(record.name);
      seen.statuses.push_back(record.reserved[0]);
    }
  }
  seen.slots =
      RunCommand({"/usr/bin/busctl", "--system", "get-property", "org.kelvane.FanControl1",
                  "/org/kelvane/FanControl1", "org.kelvane.FanControl1.Manager", "WeightSlots"})
          .out;
  return seen;
}

TEST(HwmonOrderTest, OtherHwmonNumbersGiveTheSameTablesAndAGoneChipKeepsItsPlaces) {
  if (auto reason = EnterPrivateSysClass()) GTEST_SKIP() << *reason;
  std::vector<FakeChip> chips = DesktopChips();
  LayOutChips(chips, kFirstBoot);
  DaemonHarness harness;
  WriteText(harness.Folder() / "kelvaned.conf", "[daemon]\n");
  harness.StartDaemon({"--backend", "hwmon"});
  const Seen first = Look();
  ASSERT_GT(first.names.size(), 10u);
  ASSERT_EQ(harness.StopDaemon(SIGTERM), 0);

  ClearChips();
  LayOutChips(chips, kSecondBoot);
  harness.StartDaemon({"--backend", "hwmon"});
  const Seen second = Look();
  EXPECT_EQ(second.names, first.names);
  EXPECT_EQ(second.slots, first.slots);
  ASSERT_EQ(harness.StopDaemon(SIGTERM), 0);

  // A boot without the first NVMe drive: its sensors keep their places and read as failed.
  ClearChips();
  std::vector<FakeChip> fewer = chips;
  auto drive = std::find_if(fewer.begin(), fewer.end(),
                            [](const FakeChip& chip) { return chip.name == "nvme"; });
  ASSERT_NE(drive, fewer.end());
  fewer.erase(drive);
  std::vector<int> numbers = kSecondBoot;
  numbers.resize(fewer.size());
  LayOutChips(fewer, numbers);
  harness.StartDaemon({"--backend", "hwmon"});
  const Seen third = Look();
  EXPECT_EQ(third.names, first.names);
  EXPECT_EQ(third.slots, first.slots);
  int failed = 0;
  for (std::int32_t status : third.statuses) failed += status == QUILLMON_STATUS_FAILED ? 1 : 0;
  EXPECT_GT(failed, 0);
  EXPECT_LT(static_cast<std::size_t>(failed), third.statuses.size());
  EXPECT_EQ(harness.StopDaemon(SIGTERM), 0);
}

// No daemon and no chips: the library gives no sensors at all rather than a simulated board;
// with chips, their sensors, read-only.
TEST(HwmonOrderTest, WithoutADaemonTheLibraryReadsTheChipsOrNothing) {
  if (auto reason = EnterPrivateSysClass()) GTEST_SKIP() << *reason;
  DaemonHarness harness;  // the bus, without the daemon
  unsetenv("QUILLMON_SOURCE");
  setenv("KELVANE_STATE_DIR", (harness.Folder() / "program-state").c_str(), 1);
  const auto counts = [] {
    return RunCommand({(DaemonHarness::TestFolder() / "quillmon_counts").string(),
                       (DaemonHarness::ProgramFolder() / "libquillmon.so").string()});
  };
  CommandResult none = counts();
  EXPECT_EQ(none.out, "2:0 3:0 4:0 -\n");
  EXPECT_NE(none.err.find("no fan control daemon and no sensor chip"), std::string::npos)
      << none.err;

  LayOutChips(DesktopChips(), kFirstBoot);
  CommandResult chips = counts();
  EXPECT_EQ(chips.status, 0);
  EXPECT_NE(chips.out.find(" 4:8 "), std::string::npos) << chips.out;
  EXPECT_TRUE(std::filesystem::exists(harness.Folder() / "program-state/quillmon.order"));
}

}  // namespace
}  // namespace kelvaned::testing
