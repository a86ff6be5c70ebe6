/*
 * Keeps the daemon on the system bus while the fans keep running without it. Open connects at once
 * or arms a retry timer, and Connect builds a whole connection (call timeout, event-loop
 * attachment, disconnect filter, extra publishers, then BusApi), keeping it only if every step
 * succeeds. A Disconnected message only marks the session lost and arms the timer. OnRetry then
 * drops the old connection and reconnects every 250 ms until it succeeds or waits_.busReturn has
 * passed since the loss, when giveUp_ is called. lostAt_ is set only after a published bus is
 * lost, so a bus missing at start is retried without limit.
 */
#include "BusSession.h"

#include "Log.h"
#include "core/bus/BusNames.h"

#include <cerrno>
#include <cstring>

namespace kelvaned {
namespace {

// Attempts are spaced this far apart, and the timer is given 50 ms of slack.
constexpr uint64_t kRetryMicroseconds = 250 * 1000;
// No call of the daemon's may hold the control loop longer than this (the watchdog is 10 s).
constexpr uint64_t kLongestCallMicroseconds = 5 * 1000 * 1000;

// Truncates to tenths of a second: 2349 ms gives tenths 23 and reads "2.3 s".
std::string Seconds(std::chrono::steady_clock::duration length) {
  const auto tenths = std::chrono::duration_cast<std::chrono::milliseconds>(length).count() / 100;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

}  // namespace

BusSession::BusSession(sd_event* loop, OutputDriver& controller, std::chrono::milliseconds tick,
                       Waits waits, std::function<void()> giveUp, Timeline* timeline)
    : loop_(loop),
      controller_(controller),
      tick_(tick),
      waits_(waits),
      giveUp_(std::move(giveUp)),
      timeline_(timeline),
      sleep_(loop, controller, waits.sleep) {}

BusSession::~BusSession() { Disconnect(); }

void BusSession::Open() {
  int r = Connect();
  if (r >= 0) return;
  if (r == -EEXIST) {
    // Someone else answers for the daemon: clients would talk to it, not to us.
    Log(std::string("another process owns ") + bus::kServiceName +
        " on the system bus; not starting");
    giveUp_();
    return;
  }
  Log(std::string("no system bus (") + std::strerror(-r) +
      "); controlling without it and connecting once it is there");
  // Any other failure, a missing bus included, is retried; lostAt_ stays empty, so the wait never
  // runs out.
  RetrySoon();
}

int BusSession::Connect() {
  core::bus::BusConnection bus;
  int r = sd_bus_open_system(core::bus::Out(bus));
  // Set before any call is made, so every synchronous call on this bus, CallerUid's among them,
  // gives up after 5 s.
  if (r >= 0) r = sd_bus_set_method_call_timeout(bus.get(), kLongestCallMicroseconds);
  if (r >= 0) r = sd_bus_attach_event(bus.get(), loop_, SD_EVENT_PRIORITY_NORMAL);
  core::bus::BusSlot filter;
  if (r >= 0) r = sd_bus_add_filter(bus.get(), core::bus::Out(filter), OnBusMessage, this);
  if (r < 0) return r;
  std::vector<core::bus::BusSlot> published;
  // Publishers run in the order they were added, and the first failure skips the rest; BusApi is
  // still constructed but not published.
  for (const Publisher& publish : publishers_)
    if (r >= 0) r = publish(bus.get(), published);
  auto api = std::make_unique<BusApi>(bus.get(), controller_, tick_, timeline_);
  if (r >= 0) r = api->Publish();
  if (r < 0) {
    // Logged only outside a loss; while reconnecting after a loss, each failed attempt stays
    // quiet.
    if (!lostAt_) Log(std::string("cannot publish on the bus: ") + std::strerror(-r));
    return r;
  }
  // Only a fully published connection is kept; on failure the locals let go in reverse order, so
  // the bus goes last.
  bus_ = std::move(bus);
  api_ = std::move(api);
  publishedSlots_ = std::move(published);
  disconnectFilter_ = std::move(filter);
  sleep_.Attach(bus_.get());
  return 0;
}

// The sleep watch and API go first and the bus last, since everything before it refers to the bus.
void BusSession::Disconnect() {
  sleep_.Detach();
  api_.reset();
  publishedSlots_.clear();
  disconnectFilter_.reset();
  bus_.reset();
}

void BusSession::EmitTick() {
  // Nothing is sent between a Disconnected message and the retry timer dropping the connection.
  if (api_ && !lost_) api_->EmitTick();
}

void BusSession::EmitEvent(const Event& event) {
  if (api_ && !lost_) api_->EmitEvent(event);
}

void BusSession::EmitAlert(const AlertChange& change) {
  if (api_ && !lost_) api_->EmitAlert(change);
}

int BusSession::OnBusMessage(sd_bus_message* message, void* userdata, sd_bus_error*) {
  // sd-bus says a connection ended with this message of its own; the bus is closed by now, and
  // is let go from the timer, outside its own callbacks.
  if (sd_bus_message_is_signal(message, "org.freedesktop.DBus.Local", "Disconnected") > 0) {
    BusSession* session = static_cast<BusSession*>(userdata);
    session->lost_ = true;
    session->RetrySoon();
  }
  // Returning 0 lets every message go on to its other handlers.
  return 0;
}

void BusSession::RetrySoon() {
  uint64_t now = 0;
  sd_event_now(loop_, CLOCK_MONOTONIC, &now);
  // The first retry creates a one-shot timer; later ones move that same source and re-enable it
  // once, so at most one retry is pending.
  if (!retry_) {
    sd_event_add_time(loop_, core::bus::Out(retry_), CLOCK_MONOTONIC, now + kRetryMicroseconds,
                      50000, OnRetry, this);
    return;
  }
  sd_event_source_set_time(retry_.get(), now + kRetryMicroseconds);
  sd_event_source_set_enabled(retry_.get(), SD_EVENT_ONESHOT);
}

int BusSession::OnRetry(sd_event_source*, uint64_t, void* userdata) {
  BusSession* session = static_cast<BusSession*>(userdata);
  const auto now = std::chrono::steady_clock::now();
  // The lost connection is dropped here, outside its own callback, and the loss clock starts only
  // now.
  if (session->lost_) {
    session->lost_ = false;
    session->Disconnect();
    session->lostAt_ = now;
    Log("lost the system bus: still driving the fans, connecting again for up to " +
        Seconds(session->waits_.busReturn));
  }
  // A connection that is already there is left alone.
  if (session->bus_) return 0;
  const int r = session->Connect();
  if (r >= 0) {
    Log(session->lostAt_
            ? "connected to the system bus again after " + Seconds(now - *session->lostAt_) +
                  ": the API is published and logind followed again"
            : std::string("connected to the system bus"));
    session->lostAt_.reset();
    return 0;
  }
  // Example: with busReturn at 30 s, a failed attempt 30.1 s after the loss gives up, while one at
  // 29.9 s tries again.
  if (session->lostAt_ && now - *session->lostAt_ >= session->waits_.busReturn) {
    Log("the system bus did not come back within " + Seconds(session->waits_.busReturn) +
        ": giving every output back and exiting, for the service manager to start kelvaned "
        "again");
    session->giveUp_();
    return 0;
  }
  session->RetrySoon();
  return 0;
}

}  // namespace kelvaned
