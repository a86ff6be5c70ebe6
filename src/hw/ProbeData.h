// The records the hardware-monitor library exchanges with us, byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dali {

// The kinds of reading; the numbers are the library's.
enum class ProbeKind : std::int32_t { Voltage = 2, Temperature = 3, Fan = 4 };

constexpr ProbeKind kProbeKinds[] = {ProbeKind::Voltage, ProbeKind::Temperature, ProbeKind::Fan};

constexpr std::size_t kProbeNameSize = 32;  // with the terminator

// Why a reading is what it is, beyond its value: the library's status in reserved[0].
enum class ReadingStatus : std::int32_t {
  Ok = 0,
  Failed = 1,      // no reading: the sensor, or the service behind the library, is gone
  Stalled = 2,     // a fan that does not turn; its control holds it at full speed
  LostSource = 3,  // a fan whose control lost its temperature source and runs at full speed
};

// One sensor as the library fills it. All integers 32-bit little-endian, 68 bytes.
template <class C>
struct BasicProbeData {
  std::int32_t id;           // for a fan: the item id of its firmware fan-name item (group 6)
  std::int32_t value;        // tenths of a degree, millivolts (unsigned) or rpm
  std::int32_t warning;      // nonzero when the library finds the reading out of its limits
  std::int32_t reserved[3];  // reserved[0]: the reading's ReadingStatus
  std::int32_t setting1;     // kept and written back unchanged
  std::int32_t setting2;     // kept and written back unchanged
  std::int32_t alertEnabled;
  C name[kProbeNameSize];  // NUL-terminated, at most 31 characters
};

using ProbeDataA = BasicProbeData<char>;

static_assert(sizeof(ProbeDataA) == 68, "the library's probe records are 68 bytes");
static_assert(offsetof(ProbeDataA, setting1) == 24 && offsetof(ProbeDataA, alertEnabled) == 32 &&
                  offsetof(ProbeDataA, name) == 36,
              "probe record layout");

// The part of a probe record the program may change; written back after every change.
struct AppSensorData {
  std::int32_t setting1;
  std::int32_t setting2;
  std::int32_t alertEnabled;
  char name[kProbeNameSize];
};

}  // namespace dali
