/*
 * Stands in for the fan daemon on the system bus: Start registers a manager object at the root
 * path and a fallback for every control path, takes the service name and starts a loop thread.
 * That thread runs work queued by Post, then dispatches calls into Answer, which logs each as
 * "Method args[ on control]", turns refused methods into bus errors and lets Reply send canned
 * answers, full or malformed by answers_. calls_, refusals_ and posted_ are shared with the test
 * under lock_; signals are posted so they go out on the loop thread.
 */
#include "FakeFanDaemon.h"

#include <systemd/sd-bus.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/bus/BusNames.h"

namespace fansetup::testing {
namespace {

namespace bus = kelvaned::bus;

std::string ArgumentsOf(sd_bus_message* message) {
  std::string text;
  // Only string arguments are logged: an "as" array item by item, otherwise the leading run of "s"
  // fields up to the first other type, so "su" logs just its string.
  const char* signature = sd_bus_message_get_signature(message, 1);
  if (signature == nullptr) return text;
  if (std::strcmp(signature, "as") == 0) {
    sd_bus_message_enter_container(message, 'a', "s");
    const char* item = nullptr;
    while (sd_bus_message_read(message, "s", &item) > 0) text += std::string(" ") + item;
    sd_bus_message_exit_container(message);
  } else {
    for (const char* type = signature; *type == 's'; ++type) {
      const char* item = nullptr;
      if (sd_bus_message_read(message, "s", &item) < 0) break;
      text += std::string(" ") + item;
    }
  }
  // Rewinds so Reply can read the arguments again, as Get does.
  sd_bus_message_rewind(message, 1);
  return text;
}

int AppendSetup(sd_bus_message* reply, const char* control, const char* state,
                std::vector<const char*> fans, unsigned stop, unsigned start, double top,
                const char* header, const char* purpose, const char* source) {
  // Each step runs only while all before it succeeded, so the caller gets the first negative
  // sd-bus result.
  int r = sd_bus_message_open_container(reply, 'r', "ssasuudsss");
  if (r >= 0) r = sd_bus_message_append(reply, "ss", control, state);
  if (r >= 0) r = sd_bus_message_open_container(reply, 'a', "s");
  for (const char* fan : fans)
    if (r >= 0) r = sd_bus_message_append(reply, "s", fan);
  if (r >= 0) r = sd_bus_message_close_container(reply);
  if (r >= 0) r = sd_bus_message_append(reply, "uudsss", stop, start, top, header, purpose, source);
  return r >= 0 ? sd_bus_message_close_container(reply) : r;
}

}  // namespace

FakeFanDaemon::FakeFanDaemon() = default;

FakeFanDaemon::~FakeFanDaemon() { Stop(); }

bool FakeFanDaemon::Start() {
  if (sd_bus_open_system(core::bus::Out(bus_)) < 0) return false;
  core::bus::BusSlot manager;
  core::bus::BusSlot controls;
  // The slots stay local until all three registrations succeed, so slots_ is filled only with a
  // full set.
  if (sd_bus_add_object(bus_.get(), core::bus::Out(manager), bus::kRootPath, OnManagerCall, this) <
          0 ||
      sd_bus_add_fallback(bus_.get(), core::bus::Out(controls), bus::kControlPrefix, OnControlCall,
                          this) < 0 ||
      sd_bus_request_name(bus_.get(), bus::kServiceName, 0) < 0)
    return false;
  slots_.push_back(std::move(manager));
  slots_.push_back(std::move(controls));
  // Set before the thread starts, since Run loops only while it holds.
  running_ = true;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void FakeFanDaemon::Stop() {
  if (!running_) return;
  running_ = false;
  // Joined before the slots and bus are released so the loop no longer uses them; the loop sees
  // running_ cleared within one 20 ms wait.
  thread_.join();
  slots_.clear();
  bus_.reset();
}

void FakeFanDaemon::Run() {
  while (running_) {
    std::vector<std::function<void()>> work;
    {
      std::lock_guard guard(lock_);
      // The lock is held only for the swap; the work runs after it is released.
      work.swap(posted_);
    }
    for (auto& item : work) item();
    // Dispatches every pending message, then waits up to 20 000 µs, so posted work waits at most
    // about one wait.
    while (sd_bus_process(bus_.get(), nullptr) > 0) {
    }
    sd_bus_wait(bus_.get(), 20 * 1000);
  }
}

void FakeFanDaemon::Post(std::function<void()> work) {
  std::lock_guard guard(lock_);
  posted_.push_back(std::move(work));
}

void FakeFanDaemon::Refuse(const std::string& method, const std::string& errorName,
                           const std::string& text) {
  std::lock_guard guard(lock_);
  // Matched by method name alone, on any object, and kept for every later call.
  refusals_.push_back({method, errorName, text});
}

void FakeFanDaemon::EmitProgress(const std::string& control, unsigned percent,
                                 const std::string& step) {
  // Control and step are copied into the work, so the caller's strings may end before it runs.
  Post([this, control, percent, step] {
    sd_bus_emit_signal(bus_.get(), bus::kRootPath, bus::kManagerInterface, "SetupProgress", "sus",
                       control.c_str(), percent, step.c_str());
  });
}

void FakeFanDaemon::EmitFinished(bool completed, const std::string& reason) {
  Post([this, completed, reason] {
    // Cleared on the loop thread before the signal, so a later Get of any property but Calibration
    // answers false.
    setupRunning_ = false;
    sd_bus_emit_signal(bus_.get(), bus::kRootPath, bus::kManagerInterface, "SetupFinished", "bs",
                       completed ? 1 : 0, reason.c_str());
  });
}

std::vector<std::string> FakeFanDaemon::Calls() const {
  std::lock_guard guard(lock_);
  return calls_;
}

int FakeFanDaemon::OnManagerCall(sd_bus_message* message, void* userdata, sd_bus_error* error) {
  return static_cast<FakeFanDaemon*>(userdata)->Answer(message, "", error);
}

int FakeFanDaemon::OnControlCall(sd_bus_message* message, void* userdata, sd_bus_error* error) {
  char* identity = nullptr;
  // Paths that do not decode under the control prefix return 0, leaving the call unhandled; the
  // decoded identity is freed once copied.
  if (sd_bus_path_decode(sd_bus_message_get_path(message), bus::kControlPrefix, &identity) <= 0)
    return 0;
  const std::string control(identity);
  std::free(identity);
  return static_cast<FakeFanDaemon*>(userdata)->Answer(message, " on " + control, error);
}

int FakeFanDaemon::Answer(sd_bus_message* message, const std::string& target, sd_bus_error* error) {
  // Signals and other non-call messages return 0.
  if (sd_bus_message_is_method_call(message, nullptr, nullptr) <= 0) return 0;
  const std::string method = sd_bus_message_get_member(message);
  {
    std::lock_guard guard(lock_);
    // The call is logged even when refused, and the first refusal listed for the method decides
    // the error.
    calls_.push_back(method + ArgumentsOf(message) + target);
    for (const Refusal& refusal : refusals_)
      if (refusal.method == method)
        return sd_bus_error_set(error, refusal.errorName.c_str(), refusal.text.c_str());
  }
  return Reply(message, method);
}

int FakeFanDaemon::Reply(sd_bus_message* call, const std::string& method) {
  core::bus::BusMessage reply;
  int r = sd_bus_message_new_method_return(call, core::bus::Out(reply));
  // Proper gives full records; anything else gives malformed lists and a one-point calibration.
  const bool proper = answers_ == Answers::Proper;
  if (r < 0) return r;
  if (method == "ListFanSetup" && proper) {
    r = sd_bus_message_open_container(reply.get(), 'a', "(ssasuudsss)");
    if (r >= 0)
      r = AppendSetup(reply.get(), "kelvsim-isa-0290/pwm1", "connected", {"kelvsim-isa-0290/fan2"},
                      22, 34, 2100, "CPU_FAN", "cpu", "user");
    if (r >= 0)
      r = AppendSetup(reply.get(), "kelvsim-isa-0290/pwm2", "not-connected", {}, 0, 0, NAN, "",
                      "chassis", "rule");
    if (r >= 0)
      r = AppendSetup(reply.get(), "kelvsim-isa-0290/pwm3", "unknown", {"kelvsim-isa-0290/fan3"}, 0,
                      0, NAN, "", "pump", "rule");
    if (r >= 0) r = sd_bus_message_close_container(reply.get());
  } else if (method == "ListControls" && proper) {
    // The count 2 comes before the flattened fields of both records.
    r = sd_bus_message_append(reply.get(), "a(sssuudbbb)", 2, "kelvsim-isa-0290/pwm1", "CPU Fan",
                              "CPU Fan", 1u, 102u, 1500.0, 0, 0, 1, "kelvsim-isa-0290/pwm2",
                              "Chassis Fan 1", "Front", 1u, 0u, 0.0, 0, 0, 0);
  } else if (method == "Diagnose" && proper) {
    r = sd_bus_message_append(reply.get(), "a(sss)", 2, "kelvsim-isa-0290/pwm4",
                              "pwm4_enable refuses manual mode",
                              "set the header to PWM in the "
                              "firmware setup",
                              "system", "no Super I/O driver is loaded", "sudo modprobe nct6775");
  } else if (method == "Get" && sd_bus_message_has_signature(call, "ss")) {
    const char* interface = nullptr;
    const char* property = nullptr;
    // Readable here because ArgumentsOf rewound the message; any property but Calibration answers
    // setupRunning_.
    r = sd_bus_message_read(call, "ss", &interface, &property);
    if (r >= 0 && std::strcmp(property, "Calibration") == 0)
      r = proper ? sd_bus_message_append(reply.get(), "v", "a(ud)", 3, 20u, 540.0, 60u, 1300.0,
                                         100u, 2100.0)
                 : sd_bus_message_append(reply.get(), "v", "a(ud)", 1, 140u, 540.0);
    else if (r >= 0)
      r = sd_bus_message_append(reply.get(), "v", "b", setupRunning_ ? 1 : 0);
  } else if (method == "StartSetup") {
    // Answered with an empty return whatever answers_ holds, as are methods handled nowhere here.
    setupRunning_ = true;
  } else if (!proper &&
             (method == "ListFanSetup" || method == "ListControls" || method == "Diagnose")) {
    // The right container with the wrong record inside.
    r = sd_bus_message_append(reply.get(), "a(su)", 1, "kelvsim-isa-0290/pwm1", 7u);
  }
  if (r < 0) return r;
  // A null bus sends the reply on the bus the call came from.
  return sd_bus_send(nullptr, reply.get(), nullptr);
}

}  // namespace fansetup::testing
