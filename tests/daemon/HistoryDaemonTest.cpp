// kelvaned's history on the simulated board, on a private bus: what kelvanectl history shows,
// what the History method answers and refuses, and a history that outlives a daemon killed -9.
#include "DaemonHarness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <sstream>
#include <thread>

namespace kelvaned::testing {
namespace {

constexpr const char* kCpuTemperature = "kelvsim-isa-0290/temp1";
constexpr const char* kCpuFan = "kelvsim-isa-0290/pwm1";

// Tiers of a second and ten seconds, so the test sees buckets written without waiting minutes.
void WriteQuickTiers(DaemonHarness& harness) {
  WriteText(harness.Folder() / "kelvaned.conf", "[history]\nrecent = 3s\ntiers = 1s/1d 10s/1d\n");
}

// The History method straight on the bus: its step and how many points, or the error.
struct BusHistory {
  int status = -1;
  unsigned step = 0;
  std::size_t points = 0;
  std::string error;
};

BusHistory CallHistory(const std::string& series, std::uint64_t since, std::uint32_t maxPoints) {
  const CommandResult call =
      RunCommand({"/usr/bin/busctl", "--system", "call", "org.kelvane.FanControl1",
                  "/org/kelvane/FanControl1", "org.kelvane.FanControl1.Manager", "History", "sttu",
                  series, std::to_string(since), "0", std::to_string(maxPoints)});
  BusHistory answer{call.status, 0, 0, call.err};
  std::istringstream words(call.out);
  std::string signature;
  words >> signature >> answer.step >> answer.points;
  return answer;
}

// The "time" of every object in kelvanectl history's JSON.
std::vector<std::uint64_t> TimesIn(const std::string& json) {
  std::vector<std::uint64_t> times;
  for (std::size_t at = json.find("\"time\":"); at != std::string::npos;
       at = json.find("\"time\":", at + 1))
    times.push_back(std::stoull(json.substr(at + 7)));
  return times;
}

TEST(HistoryDaemonTest, KelvanectlShowsASensorAndADutyByIdentityOrName) {
  DaemonHarness harness;
  harness.StartDaemon({"--backend", "sim", "--sim-speed", "20"});
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  const CommandResult json = harness.Ctl({"history", kCpuTemperature, "--since", "10m", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_GE(TimesIn(json.out).size(), 2u) << json.out;
  EXPECT_NE(json.out.find("\"min\":"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"avg\":"), std::string::npos) << json.out;

  // The fan's control by its display name: its duty in percent, as a table.
  ASSERT_EQ(harness.Ctl({"name", kCpuFan, "Tower cooler"}).status, 0);
  const CommandResult table = harness.Ctl({"history", "Tower cooler", "--since", "2h"});
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_NE(table.out.find("(every 1 s)"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find(" %\n"), std::string::npos) << table.out;

  const std::pair<std::vector<std::string>, const char*> refused[] = {
      {{"history", kCpuTemperature, "--since", "yesterday"}, "is not a duration"},
      {{"history", kCpuTemperature, "--since"}, "--since needs a length"},
      {{"history", "no-such/temp9"}, "no sensor or control no-such/temp9"},
      {{"history"}, "history needs a sensor or control"},
      // The fan's label is its rpm's and its control's: which one is meant is not guessed.
      {{"history", "CPU Fan"},
       "\"CPU Fan\" names 2 series: kelvsim-isa-0290/fan1, kelvsim-isa-0290/pwm1; use an identity"},
      {{"history", kCpuFan, "--since", "1h", "--until", "now"}, "history does not know --until"},
  };
  for (const auto& [arguments, why] : refused) {
    const CommandResult result = harness.Ctl(arguments);
    EXPECT_EQ(result.status, 1) << arguments.back();
    EXPECT_NE(result.err.find(why), std::string::npos) << result.err;
  }
}

TEST(HistoryDaemonTest, TheBusCapsAMillionPointsAndRefusesAnUnknownSeries) {
  DaemonHarness harness;
  WriteQuickTiers(harness);
  harness.StartDaemon({"--backend", "sim", "--sim-speed", "20"});
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  const BusHistory capped = CallHistory(kCpuFan, 0, 1000000);
  ASSERT_EQ(capped.status, 0) << capped.error;
  EXPECT_GE(capped.points, 1u);
  EXPECT_LE(capped.points, 10000u);
  const BusHistory one = CallHistory(kCpuTemperature, 0, 1);
  ASSERT_EQ(one.status, 0) << one.error;
  EXPECT_EQ(one.points, 1u);
  const BusHistory unknown = CallHistory("nct6798-isa-0290/temp9", 0, 100);
  EXPECT_NE(unknown.status, 0);
  EXPECT_NE(unknown.error.find("no history for nct6798-isa-0290/temp9"), std::string::npos)
      << unknown.error;
  const std::string log = ReadText(harness.Log());
  EXPECT_NE(log.find("asked for 1000000 points of history; an answer holds 10000 at most"),
            std::string::npos)
      << log;
}

TEST(HistoryDaemonTest, KilledWithSigkillAndRestartedItsHistoryIsStillThere) {
  DaemonHarness harness;
  WriteQuickTiers(harness);
  harness.StartDaemon({"--backend", "sim", "--sim-speed", "20"});
  const auto started = static_cast<std::uint64_t>(std::time(nullptr));
  std::this_thread::sleep_for(std::chrono::milliseconds(4500));
  const auto killed = static_cast<std::uint64_t>(std::time(nullptr));
  harness.StopDaemon(SIGKILL);
  ASSERT_TRUE(std::filesystem::exists(harness.StateDir() / "history"));

  harness.StartDaemon({"--backend", "sim", "--sim-speed", "20"});
  const CommandResult after = harness.Ctl({"history", kCpuTemperature, "--since", "1m", "--json"});
  ASSERT_EQ(after.status, 0) << after.err;
  std::size_t before = 0;
  for (std::uint64_t time : TimesIn(after.out)) before += time >= started - 1 && time < killed;
  // Every whole second before the kill but the last one, written as its bucket closed.
  EXPECT_GE(before, killed - started - 1) << after.out;
  const std::string log = ReadText(harness.Log());
  EXPECT_EQ(log.find("skipped"), std::string::npos) << log;
}

}  // namespace
}  // namespace kelvaned::testing
