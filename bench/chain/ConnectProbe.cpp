// chain_connect_probe: one start's first contact of the program's two outside libraries with the
// world behind them, timed: the fan control service (created by its ProgID, its controls counted)
// and the hardware monitor (loaded, its temperature table read), as the program's start does
// them. Prints "fan-service MS hardware-monitor MS". Run it once per process (both are loaded
// once per process); connect_cost.sh runs it in turns on the in-process world and on the chain.
#include <chrono>
#include <cstdio>
#include <exception>

#include "hw/TempSensor.h"
#include "platform/ProgramFolder.h"
#include "scenes/shared/FanService.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
  platform::SetProgramFolder(KELVANE_BIN_DIR);
  try {
    const auto serviceStart = Clock::now();
    FanService service;
    service.Connect();
    const int controls = service.ControlCount();
    const double serviceMs = MillisecondsSince(serviceStart);

    const auto monitorStart = Clock::now();
    const int temperatures = dali::TempSensor::Instance().Count();
    const double monitorMs = MillisecondsSince(monitorStart);

    if (controls <= 0 || temperatures <= 0) {
      std::fprintf(stderr, "chain_connect_probe: %d controls, %d temperatures\n", controls,
                   temperatures);
      return 1;
    }
    std::printf("fan-service %.3f hardware-monitor %.3f\n", serviceMs, monitorMs);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "chain_connect_probe: %s\n", error.what());
    return 1;
  }
  return 0;
}
