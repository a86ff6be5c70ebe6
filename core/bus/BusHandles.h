#pragma once
// Owning handles for sd-bus and sd-event objects: each is let go once, by its owner's type.

#include <systemd/sd-bus.h>
#include <systemd/sd-event.h>

#include <memory>

namespace core::bus {

struct BusSlotRelease {
  void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};
struct BusMessageRelease {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
struct EventSourceRelease {
  void operator()(sd_event_source* source) const { sd_event_source_disable_unref(source); }
};
struct EventLoopRelease {
  void operator()(sd_event* loop) const { sd_event_unref(loop); }
};
// Flushes what is queued, closes and lets go.
struct BusRelease {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};

using BusSlot = std::unique_ptr<sd_bus_slot, BusSlotRelease>;
using BusMessage = std::unique_ptr<sd_bus_message, BusMessageRelease>;
using EventSource = std::unique_ptr<sd_event_source, EventSourceRelease>;
using EventLoop = std::unique_ptr<sd_event, EventLoopRelease>;
using BusConnection = std::unique_ptr<sd_bus, BusRelease>;

// A message kept beyond the callback that lent it.
inline BusMessage Retain(sd_bus_message* message) {
  return BusMessage(sd_bus_message_ref(message));
}

// An error a call may fill in; freed with its owner.
class BusError {
 public:
  BusError() = default;
  ~BusError() { sd_bus_error_free(&error_); }
  BusError(const BusError&) = delete;
  BusError& operator=(const BusError&) = delete;

  // For the C call to fill in.
  sd_bus_error* Get() { return &error_; }
  const sd_bus_error& operator*() const { return error_; }
  bool IsSet() const { return sd_bus_error_is_set(&error_) != 0; }
  bool Is(const char* name) const { return sd_bus_error_has_name(&error_, name) != 0; }
  // The error's message, or `otherwise` when it has none.
  const char* MessageOr(const char* otherwise) const {
    return error_.message != nullptr ? error_.message : otherwise;
  }

 private:
  sd_bus_error error_ = SD_BUS_ERROR_NULL;
};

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

}  // namespace core::bus
