#pragma once
// A simulated board. Each read of a kind moves that kind's readings one step along a slow,
// seeded drift, so a run is the same for the same board whatever the clock does. Now and then
// a sensor goes into an alarm episode for a while: its reading leaves its limits and its
// warning is set.

#include "SensorSource.h"
#include "outside/quillmon/board/DemoBoard.h"

#include <array>
#include <cstdint>

namespace quillmon {

class Simulator : public SensorSource {
 public:
  explicit Simulator(DemoBoard board);

  std::vector<SensorReading> Read(SensorKind kind) override;
  bool Simulated() override { return true; }

  // The reading of sensor index of a kind at a given step: a pure function of its arguments.
  static SensorReading ReadingAt(const DemoBoard& board, SensorKind kind, std::size_t index,
                                 std::uint64_t step);

  // The board's sensors of one kind.
  static const std::vector<DemoSensor>& SensorsOf(const DemoBoard& board, SensorKind kind);

  // The limits of a simulated sensor: its drift range plus a margin. Readings outside an
  // alarm episode stay inside them.
  static SensorLimits LimitsOf(const DemoSensor& sensor);

  // Steps per alarm-episode window; one window in kEpisodeOdds is an alarm.
  static constexpr std::uint64_t kEpisodeSteps = 20;
  static constexpr std::uint64_t kEpisodeOdds = 24;

 private:
  DemoBoard board_;
  std::array<std::uint64_t, 3> steps_{};
};

}  // namespace quillmon
