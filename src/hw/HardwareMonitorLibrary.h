// Binding of the hardware-monitor library: where it is found and the entry points we call.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "hw/ProbeData.h"

namespace dali {

struct HardwareMonitorFunctions {
  // table null: the number of records of the kind; else fills that many records.
  std::int32_t (*GetData)(std::int32_t kind, ProbeDataA* table) = nullptr;
  // Takes back setting1, setting2, alertEnabled and name of every record of the kind.
  std::int32_t (*SetData)(std::int32_t kind, ProbeDataA* table) = nullptr;
  std::int32_t (*SetDefault)() = nullptr;  // bound, never called
  // A sensor's identity (chip/feature) into text; its length, or below zero for no such sensor.
  // Optional: null when the library has none.
  std::int32_t (*GetIdentity)(std::int32_t kind, std::int32_t index, char* text,
                              std::int32_t size) = nullptr;
  // 1 when the readings come from a simulated board. Optional: null when the library has none.
  std::int32_t (*IsSimulated)() = nullptr;
};

// The registry value "HMDllPath" under \SOFTWARE\Norvik\Corelane\ when it is set to an
// absolute path of a regular file owned by root or the user, else the program folder +
// libquillmon.so (a refused value is named on stderr).
std::filesystem::path HardwareMonitorLibraryPath();

// Opens the library (it then stays loaded for the life of the process) and resolves its entry
// points. Nothing when it cannot be opened, or when it lacks an entry point (said on stderr).
std::optional<HardwareMonitorFunctions> BindHardwareMonitor();

}  // namespace dali
