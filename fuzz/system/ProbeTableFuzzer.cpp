// Probe tables from a hardware monitor that reports any counts and fills records with any
// bytes: names without terminators, absurd counts, every warning and switch value.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "hw/FanSensor.h"
#include "hw/ProbeTables.h"
#include "hw/TempSensor.h"
#include "hw/VoltSensor.h"

namespace {

struct Input {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::int32_t counts[3] = {};
};
Input input;

std::int32_t GetData(std::int32_t kind, dali::ProbeDataA* table) {
  const std::int32_t count = input.counts[kind - 2];
  if (table == nullptr) return count;
  // Fills the records with the input bytes over and over.
  auto* bytes = reinterpret_cast<std::uint8_t*>(table);
  const std::size_t total = static_cast<std::size_t>(count) * sizeof(dali::ProbeDataA);
  for (std::size_t i = 0; i < total; ++i)
    bytes[i] = input.size == 0 ? 0 : input.data[i % input.size];
  return count;
}

std::int32_t SetData(std::int32_t, dali::ProbeDataA*) { return 0; }

template <class Sensor>
void Exercise(Sensor& sensor) {
  for (int i = 0; i < sensor.Count(); ++i) {
    sensor.Value(i);
    sensor.Warning(i);
    sensor.Name(i);
    sensor.AlertEnabled(i);
  }
  if (sensor.Count() > 0) sensor.SetAlertEnabled(0, true);
  sensor.Refresh();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 12) return 0;
  std::memcpy(input.counts, data, sizeof input.counts);
  // Keep the fuzzer's memory use sane while still trying absurd values.
  for (std::int32_t& count : input.counts)
    if (count > dali::ProbeTables::kMaxRecordsPerKind * 2) count = count % 64;
  input.data = data + 12;
  input.size = size - 12;

  dali::ProbeTables tables([] {
    dali::HardwareMonitorFunctions functions;
    functions.GetData = GetData;
    functions.SetData = SetData;
    return std::optional<dali::HardwareMonitorFunctions>(functions);
  });
  dali::TempSensorImpNew temps(tables);
  dali::VoltSensorImpNew volts(tables);
  dali::FanSensorImpNew fans(tables);
  Exercise(temps);
  Exercise(volts);
  Exercise(fans);
  if (fans.Count() > 0) fans.SetName(0, std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
