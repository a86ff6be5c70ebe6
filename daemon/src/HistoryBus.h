#pragma once
// History on the bus: the manager's History method, one call per graph. Open to everyone, as
// every reading is; it reads memory and at most the tier's day files asked for.

#include "HistoryStore.h"
#include "core/bus/BusHandles.h"

#include <systemd/sd-bus.h>

#include <functional>
#include <vector>

namespace kelvaned {

class HistoryBus {
 public:
  // `now` gives the wall clock in unix seconds.
  HistoryBus(HistoryStore& store, std::function<std::uint64_t()> now);

  // Adds the History method to the manager object of `bus`; its slot goes into `slots`.
  int Publish(sd_bus* bus, std::vector<core::bus::BusSlot>& slots);

 private:
  static int CallHistory(sd_bus_message* call, void* userdata, sd_bus_error*);

  HistoryStore& store_;
  const std::function<std::uint64_t()> now_;
  bool cappedSaid_ = false;
};

}  // namespace kelvaned
