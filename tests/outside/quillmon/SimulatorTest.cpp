/*
 * Checks the demo-board simulator, whose readings are a pure function of board, kind, sensor index
 * and step. Two simulators of one board therefore agree, and each kind keeps its own step counter
 * that only a Read of that kind advances. Each board lists fixed sensor names, and a long run
 * stays within limits except in flagged alarm spans. The static Simulator::ReadingAt serves as the
 * reference that Read must match.
 */
#include "Simulator.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quillmon {
namespace {

// Each round adds one Read of every kind in kAllKinds order, so the result holds rounds times
// kinds vectors and whole histories can be compared at once.
std::vector<std::vector<SensorReading>> ReadRounds(Simulator& simulator, int rounds) {
  std::vector<std::vector<SensorReading>> all;
  for (int i = 0; i < rounds; ++i)
    for (SensorKind kind : kAllKinds) all.push_back(simulator.Read(kind));
  return all;
}

TEST(Simulator, SameBoardGivesTheSameReadingsEveryRun) {
  Simulator first(DemoBoardFor("VANTARA VKB"));
  Simulator second(DemoBoardFor("VANTARA VKB"));
  Simulator other(DemoBoardFor("VANTARA VKC"));
  auto a = ReadRounds(first, 50);
  EXPECT_EQ(a, ReadRounds(second, 50));
  // A different board name must give a different history somewhere in the 50 rounds.
  EXPECT_NE(a, ReadRounds(other, 50));
}

TEST(Simulator, EachReadOfAKindAdvancesOnlyThatKind) {
  DemoBoard board = DemoBoardFor("VANTARA VKD");
  Simulator simulator(board);
  for (int i = 0; i < 3; ++i) simulator.Read(SensorKind::Temperature);
  // Temperatures are at step 3 now; voltages still start at step 0.
  EXPECT_EQ(simulator.Read(SensorKind::Voltage)[0],
            Simulator::ReadingAt(board, SensorKind::Voltage, 0, 0));
  // The fourth temperature read matches step 3, so Read returns the reading at the kind's current
  // step and then advances that step.
  EXPECT_EQ(simulator.Read(SensorKind::Temperature)[4],
            Simulator::ReadingAt(board, SensorKind::Temperature, 4, 3));
}

TEST(Simulator, BoardHasTwelveTemperaturesFiveFansEightVoltagesNamedForTheBoard) {
  DemoBoard board = DemoBoardFor("VANTARA VKB");
  Simulator simulator(board);
  auto temperatures = simulator.Read(SensorKind::Temperature);
  auto fans = simulator.Read(SensorKind::Fan);
  ASSERT_EQ(temperatures.size(), 12u);
  ASSERT_EQ(fans.size(), 5u);
  EXPECT_EQ(simulator.Read(SensorKind::Voltage).size(), 8u);
  EXPECT_EQ(temperatures[3].name, "VCCSA");
  EXPECT_EQ(temperatures[7].name, "DRAM-CD");
  EXPECT_EQ(DemoBoardFor("VANTARA VKC").temperatures[3].name, "VCORE(Back)");
  EXPECT_EQ(DemoBoardFor("VANTARA VKA/GEN3 R2.0").temperatures[4].name, "NB-HT");
  // An empty board name still yields a full set of twelve temperatures.
  EXPECT_EQ(DemoBoardFor("").temperatures.size(), 12u);
  std::vector<std::string> fanNames;
  for (const SensorReading& fan : fans) fanNames.push_back(fan.name);
  EXPECT_EQ(fanNames, (std::vector<std::string>{"CPU Fan", "Chassis Fan 1", "Chassis Fan 2",
                                                "Assistant Fan 1", "Assistant Fan 2"}));
}

// Over a long run: readings stay inside their limits except in alarm episodes, where they
// leave them and carry a warning; alarms are occasional; the drift moves slowly.
TEST(Simulator, DriftsSlowlyWithinLimitsAndWarnsNowAndThen) {
  DemoBoard board = DemoBoardFor("VANTARA VKA R2.0");
  constexpr std::uint64_t kSteps = 3000;
  for (SensorKind kind : kAllKinds) {
    const auto& sensors = Simulator::SensorsOf(board, kind);
    for (std::size_t i = 0; i < sensors.size(); ++i) {
      SCOPED_TRACE(sensors[i].name);
      const SensorLimits limits = Simulator::LimitsOf(sensors[i]);
      // This is the largest change allowed between two quiet steps; for example, amplitude 50 and
      // jitter 3 give 50/5 + 6 + 1 = 17.
      const std::int32_t maxStep = sensors[i].amplitude / 5 + 2 * sensors[i].jitter + 1;
      std::uint64_t warnings = 0;
      // Starting from the step 0 reading makes the first comparison a zero change.
      SensorReading previous = Simulator::ReadingAt(board, kind, i, 0);
      for (std::uint64_t step = 0; step < kSteps; ++step) {
        SensorReading reading = Simulator::ReadingAt(board, kind, i, step);
        bool inside = reading.value >= limits.low && reading.value <= limits.high;
        ASSERT_EQ(reading.warning, !inside) << "step " << step << " value " << reading.value;
        ASSERT_GE(reading.value, 0);
        if (reading.warning) ++warnings;
        // Steps next to an alarm are exempt, because alarm readings lie outside the limits and may
        // jump.
        if (!reading.warning && !previous.warning) {
          ASSERT_LE(std::abs(reading.value - previous.value), maxStep) << "step " << step;
        }
        previous = reading;
      }
      EXPECT_GT(warnings, 0u);
      // With 3000 steps there must be at least one warning and fewer than 750.
      EXPECT_LT(warnings, kSteps / 4);
    }
  }
}

}  // namespace
}  // namespace quillmon
