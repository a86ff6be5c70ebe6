#pragma once
// The daemon's life on the system bus: it connects, publishes the API (BusApi) and follows logind
// (SleepWatch), and when the bus goes away (a restart of the bus, say) it keeps trying to connect
// again, then publishes and follows logind again on the new bus. The fans are driven all along.
// A bus that does not come back within the wait is given up on: the daemon is unreachable, so
// `giveUp` ends it (every output given back, a non-zero status) for its service manager to start
// it afresh. A bus that was not there at start is waited for without end: nothing was lost.

#include "BusApi.h"
#include "core/bus/BusHandles.h"
#include "OutputDriver.h"
#include "SleepWatch.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kelvaned {

class BusSession {
 public:
  struct Waits {
    std::chrono::milliseconds busReturn{30000};  // how long a lost bus may take to come back
    std::chrono::milliseconds sleep{60000};      // how long an announced sleep may take to start
  };

  BusSession(sd_event* loop, OutputDriver& controller, std::chrono::milliseconds tick, Waits waits,
             std::function<void()> giveUp, Timeline* timeline = nullptr);
  ~BusSession();
  BusSession(const BusSession&) = delete;
  BusSession& operator=(const BusSession&) = delete;

  // Connects now, or says why not and tries again in the background; a service name owned by
  // another process ends the start through `giveUp`.
  void Open();
  // The Tick signal, when connected.
  void EmitTick();
  // The Event and Alert signals, when connected.
  void EmitEvent(const Event& event);
  void EmitAlert(const AlertChange& change);
  // More of the API, published on every connection before the service name is taken; its
  // registrations go into the slots it is given, let go with the connection.
  using Publisher = std::function<int(sd_bus*, std::vector<core::bus::BusSlot>&)>;
  void AddPublisher(Publisher publisher) { publishers_.push_back(std::move(publisher)); }

 private:
  // The bus's name and objects and the sleep watch on a fresh connection; the failure, or 0.
  int Connect();
  void Disconnect();
  void RetrySoon();
  static int OnBusMessage(sd_bus_message* message, void* userdata, sd_bus_error*);
  static int OnRetry(sd_event_source*, uint64_t, void* userdata);

  sd_event* loop_;
  OutputDriver& controller_;
  const std::chrono::milliseconds tick_;
  const Waits waits_;
  const std::function<void()> giveUp_;
  Timeline* const timeline_;
  SleepWatch sleep_;
  core::bus::BusConnection bus_;
  std::unique_ptr<BusApi> api_;
  std::vector<Publisher> publishers_;
  std::vector<core::bus::BusSlot> publishedSlots_;
  core::bus::BusSlot disconnectFilter_;
  core::bus::EventSource retry_;
  std::optional<std::chrono::steady_clock::time_point> lostAt_;  // when a published bus went
  bool lost_ = false;  // the connection is gone; the retry timer drops it and connects again
};

}  // namespace kelvaned
