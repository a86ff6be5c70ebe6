#pragma once
// The demo boards' sensors: names and resting values, chosen by the board's product name so each
// demo board shows the temperature sensors its picture marks. Shared by the hardware monitor
// library's simulator and the fan control daemon's simulated board, so both show the same
// sensors.

#include "core/support/Expected.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillmon {

struct DemoSensor {
  std::string name;
  std::int32_t rest;       // resting value in the record's unit (tenths of a degree, mV, rpm)
  std::int32_t amplitude;  // how far the slow drift moves away from rest
  std::int32_t jitter;     // read-to-read noise on top of the drift
};

struct DemoBoard {
  std::vector<DemoSensor> voltages;      // eight
  std::vector<DemoSensor> temperatures;  // twelve
  std::vector<DemoSensor> fans;          // five
  std::uint64_t seed = 0;                // derived from the product name
};

// Any product name gives a board; unknown names get a generic set of sensor names.
DemoBoard DemoBoardFor(std::string_view productName);

// The board's product name from <KELVANE_SYSFS_ROOT or /sys>/class/dmi/id/board_name; empty when
// there is none; a failure says why.
core::Expected<std::string> BoardNameFromEnvironment();

}  // namespace quillmon
