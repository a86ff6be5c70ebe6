#pragma once
// One reading as a sensor source gives it, before it becomes a probe record.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace quillmon {

enum class SensorKind { Voltage = 2, Temperature = 3, Fan = 4 };

inline constexpr std::array<SensorKind, 3> kAllKinds = {SensorKind::Voltage,
                                                        SensorKind::Temperature, SensorKind::Fan};

// Index into per-kind arrays: voltage 0, temperature 1, fan 2.
inline std::size_t KindSlot(SensorKind kind) { return static_cast<std::size_t>(kind) - 2; }

// "voltage", "temperature" or "fan": how the daemon and the order file name a kind.
const char* KindName(SensorKind kind);

inline std::optional<SensorKind> KindFromNumber(std::int64_t number) {
  if (number < 2 || number > 4) return std::nullopt;
  return static_cast<SensorKind>(number);
}

struct SensorLimits {
  std::int32_t low = 0;
  std::int32_t high = 0;
  bool operator==(const SensorLimits&) const = default;
};

// The limits a chip gives for one reading, in the record's unit; nothing where it gives none.
struct ChipLimits {
  std::optional<std::int32_t> minimum;
  std::optional<std::int32_t> maximum;
  std::optional<std::int32_t> critical;
};

// Whether `value` is below the chip's minimum or above its maximum or critical limit.
bool OutsideLimits(std::int32_t value, const ChipLimits& limits);

// What the reading says beyond its value; the numbers are the records' (QUILLMON_STATUS_...).
enum class ReadingStatus { Ok = 0, Failed = 1, Stalled = 2, LostSource = 3 };

struct SensorReading {
  SensorKind kind = SensorKind::Temperature;
  std::string key;         // stable across reads and restarts; the state file is keyed by it
  std::string name;        // at most 31 bytes
  std::int32_t value = 0;  // tenths of a degree, millivolts or rpm
  bool warning = false;
  SensorLimits limits;
  ReadingStatus status = ReadingStatus::Ok;
  bool operator==(const SensorReading&) const = default;
};

// Names live in 32-byte fields; cuts text to 31 bytes without splitting a UTF-8 sequence.
std::string FitName(std::string text);

}  // namespace quillmon
