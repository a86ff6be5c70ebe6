#pragma once
// Owning handles for sd-bus and sd-event objects: each is let go once, by its owner's type.

#include <systemd/sd-bus.h>
#include <systemd/sd-event.h>

#include <memory>

namespace kelvaned {

struct BusSlotRelease {
  void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};
struct BusMessageRelease {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
struct EventSourceRelease {
  void operator()(sd_event_source* source) const { sd_event_source_disable_unref(source); }
};
// Flushes what is queued, closes and lets go.
struct BusRelease {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};

using BusSlot = std::unique_ptr<sd_bus_slot, BusSlotRelease>;
using BusMessage = std::unique_ptr<sd_bus_message, BusMessageRelease>;
using EventSource = std::unique_ptr<sd_event_source, EventSourceRelease>;
using BusConnection = std::unique_ptr<sd_bus, BusRelease>;

// Where a C call hands back a new object: `Out(handle)` gives it the handle to fill.
template <class Handle>
class Out {
 public:
  explicit Out(Handle& handle) : handle_(handle) {}
  ~Out() { handle_.reset(raw_); }
  Out(const Out&) = delete;
  Out& operator=(const Out&) = delete;
  operator typename Handle::pointer *() { return &raw_; }

 private:
  Handle& handle_;
  typename Handle::pointer raw_ = nullptr;
};

}  // namespace kelvaned
