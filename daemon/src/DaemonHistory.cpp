/*
 * Turns each control tick into one batch of samples for HistoryStore, stamped with the monotonic
 * and the wall time. It also gives the bus a publisher backed by HistoryBus, which reads the same
 * store.
 */
#include "DaemonHistory.h"

#include "Log.h"

#include <cmath>
#include <time.h>

namespace kelvaned {
namespace {

std::int64_t WallMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::uint64_t WallSeconds() { return static_cast<std::uint64_t>(WallMilliseconds() / 1000); }

std::string SignedSeconds(std::int64_t milliseconds) {
  // Truncates toward zero: -90500 ms reads "back by 90 s".
  return (milliseconds < 0 ? "back by " : "forward by ") +
         std::to_string(std::llabs(milliseconds) / 1000) + " s";
}

}  // namespace

DaemonHistory::DaemonHistory(const DaemonOptions& options)
    : store_(options.history, options.tick, options.stateDir / "history", WallSeconds(),
             [](const std::string& line) { Log(line); }),
      bus_(store_, WallSeconds) {}

void DaemonHistory::Record(OutputDriver& controller, std::chrono::milliseconds monotonic) {
  samples_.clear();
  for (const SensorReading& sensor : controller.Hardware().Sensors())
    samples_.push_back({sensor.identity, sensor.value});
  for (const ControlDefaults& control : controller.Service().Controls()) {
    const ControlStatus* status = controller.Status(control.identity);
    // Duty 0..255 becomes a percent: 128 gives about 50.2. A control with no status yet is left
    // out of the batch.
    if (status) samples_.push_back({control.identity, status->duty * 100.0 / 255});
  }
  if (auto jump = store_.Record(monotonic.count(), WallMilliseconds(), samples_))
    Log("the wall clock was set " + SignedSeconds(jump->toMilliseconds - jump->fromMilliseconds) +
        "; history stays in time order");
}

BusSession::Publisher DaemonHistory::Publisher() {
  // The lambda holds this, so the DaemonHistory must outlive every call of the publisher.
  return [this](sd_bus* bus, std::vector<core::bus::BusSlot>& slots) {
    return bus_.Publish(bus, slots);
  };
}

}  // namespace kelvaned
