/*
 * Produces simulated readings that depend only on the board's seed, the kind, the sensor's index
 * and a step counter. Every random-looking choice goes through Hash, which folds those inputs and
 * a salt through Mix. ReadingAt adds to the resting value a two-wave drift scaled by the
 * amplitude, plus integer noise within the jitter. During an alarm episode it replaces the value
 * with one outside the limits. Read advances a separate counter per kind.
 */
#include "Simulator.h"

#include <cmath>
#include <numbers>

namespace quillmon {
namespace {

std::uint64_t Mix(std::uint64_t x) {
  // splitmix64 finaliser: turns neighbouring inputs into unrelated outputs.
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

std::uint64_t Hash(std::uint64_t seed, SensorKind kind, std::size_t index, std::uint64_t salt,
                   std::uint64_t step) {
  // The kind goes into the top byte so that the same index under different kinds hashes apart; the
  // salt separates the independent draws made for one sensor.
  std::uint64_t h = Mix(seed ^ (static_cast<std::uint64_t>(kind) << 56));
  h = Mix(h ^ index);
  h = Mix(h ^ salt);
  return Mix(h ^ step);
}

// This keeps the top 53 bits, which a double holds exactly, and scales them into [0, 1).
double Unit(std::uint64_t hash) { return static_cast<double>(hash >> 11) / 9007199254740992.0; }

// Two slow waves with seeded phases and periods (tens to hundreds of reads): smooth, bounded
// by +-1, never periodic over a session.
double Drift(std::uint64_t seed, SensorKind kind, std::size_t index, std::uint64_t step) {
  const double tau = 2 * std::numbers::pi;
  // Periods fall between 80 and 239 steps for the slow wave and between 17 and 39 for the fast
  // one. They are fixed per sensor because step 0 is hashed here, not the current step.
  double slowPeriod = 80 + static_cast<double>(Hash(seed, kind, index, 1, 0) % 160);
  double fastPeriod = 17 + static_cast<double>(Hash(seed, kind, index, 2, 0) % 23);
  double slowPhase = tau * Unit(Hash(seed, kind, index, 3, 0));
  double fastPhase = tau * Unit(Hash(seed, kind, index, 4, 0));
  double s = static_cast<double>(step);
  // The weights sum to 1, so the drift stays within [-1, 1].
  return 0.7 * std::sin(tau * s / slowPeriod + slowPhase) +
         0.3 * std::sin(tau * s / fastPeriod + fastPhase);
}

std::int32_t Noise(std::uint64_t seed, SensorKind kind, std::size_t index, std::uint64_t step,
                   std::int32_t jitter) {
  if (jitter <= 0) return 0;
  // For a jitter of 3 the span is 7, and hash % 7 - 3 yields a value from -3 to 3.
  const std::uint64_t span = 2 * static_cast<std::uint64_t>(jitter) + 1;
  return static_cast<std::int32_t>(Hash(seed, kind, index, 5, step) % span) - jitter;
}

bool InAlarmEpisode(std::uint64_t seed, SensorKind kind, std::size_t index, std::uint64_t step) {
  // Twenty consecutive steps share one window and therefore one draw, so an episode lasts the
  // whole window once it starts.
  std::uint64_t window = step / Simulator::kEpisodeSteps;
  return Hash(seed, kind, index, 6, window) % Simulator::kEpisodeOdds == 0;
}

std::string KeyOf(SensorKind kind, std::size_t index) {
  return std::string("sim/") + KindName(kind) + "/" + std::to_string(index);
}

}  // namespace

Simulator::Simulator(DemoBoard board) : board_(std::move(board)) {}

const std::vector<DemoSensor>& Simulator::SensorsOf(const DemoBoard& board, SensorKind kind) {
  switch (kind) {
    case SensorKind::Voltage:
      return board.voltages;
    case SensorKind::Temperature:
      return board.temperatures;
    case SensorKind::Fan:
      return board.fans;
  }
  return board.temperatures;
}

SensorLimits Simulator::LimitsOf(const DemoSensor& sensor) {
  // With amplitude 10, jitter 2 and rest 500: reach is 10+2+5+1 = 18, giving limits of 482 to 518,
  // while drift plus noise move the value at most 12 from rest.
  std::int32_t reach = sensor.amplitude + sensor.jitter + sensor.amplitude / 2 + 1;
  return SensorLimits{sensor.rest - reach, sensor.rest + reach};
}

SensorReading Simulator::ReadingAt(const DemoBoard& board, SensorKind kind, std::size_t index,
                                   std::uint64_t step) {
  const DemoSensor& sensor = SensorsOf(board, kind).at(index);
  SensorReading reading;
  reading.kind = kind;
  reading.key = KeyOf(kind, index);
  reading.name = FitName(sensor.name);
  reading.limits = LimitsOf(sensor);
  reading.value = sensor.rest +
                  static_cast<std::int32_t>(
                      std::lround(sensor.amplitude * Drift(board.seed, kind, index, step))) +
                  Noise(board.seed, kind, index, step, sensor.jitter);
  if (InAlarmEpisode(board.seed, kind, index, step)) {
    reading.warning = true;
    // Noise called with the same arguments repeats the value drawn above, so excess is amplitude/2
    // plus a number from 0 to 2*jitter.
    std::int32_t excess =
        sensor.amplitude / 2 + Noise(board.seed, kind, index, step, sensor.jitter) + sensor.jitter;
    // A failing fan slows down far below its limit; everything else runs above its limit.
    reading.value = kind == SensorKind::Fan ? reading.limits.low * 3 / 10 + excess
                                            : reading.limits.high + 1 + excess;
  }
  return reading;
}

std::vector<SensorReading> Simulator::Read(SensorKind kind) {
  // The post-increment means the first read of a kind uses step 0.
  std::uint64_t step = steps_[KindSlot(kind)]++;
  std::vector<SensorReading> readings;
  for (std::size_t i = 0; i < SensorsOf(board_, kind).size(); ++i)
    readings.push_back(ReadingAt(board_, kind, i, step));
  return readings;
}

}  // namespace quillmon
