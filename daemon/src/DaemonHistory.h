#pragma once
// What the running daemon keeps of its readings: after each control tick, every sensor's value
// and every control's duty in percent go to the history (in memory, and once a minute to the
// state folder's history/), which the bus serves through History.

#include "BusSession.h"
#include "DaemonOptions.h"
#include "HistoryBus.h"
#include "HistoryStore.h"
#include "OutputDriver.h"

#include <memory>

namespace kelvaned {

class DaemonHistory {
 public:
  explicit DaemonHistory(const DaemonOptions& options);

  // After the control tick at `monotonic`: this tick's readings, stamped with the wall clock.
  void Record(OutputDriver& controller, std::chrono::milliseconds monotonic);
  // The History method, for BusSession::AddPublisher.
  BusSession::Publisher Publisher();

 private:
  HistoryStore store_;
  HistoryBus bus_;
  std::vector<HistorySample> samples_;  // reused each tick
};

}  // namespace kelvaned
