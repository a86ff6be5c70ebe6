/*
 * Talks to the fan control daemon over sd-bus. Connect opens the system bus on demand and keeps it
 * in bus_. Call builds a method call, adds arguments through an append callback, sends it with a
 * half-second timeout, and gives the reply to a read callback. DaemonRuns asks the bus whether the
 * daemon's name has an owner, Read fetches the sensor list through ListReadings, and Backend reads
 * a property. Each public method connects first, so they can be called in any order.
 */
#include "DaemonClient.h"

#include "core/bus/BusHandles.h"
#include "core/bus/BusNames.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace quillmon {
namespace {

namespace bus = kelvaned::bus;

// A refresh of the window waits at most this long for the daemon.
constexpr std::uint64_t kCallTimeoutMicroseconds = 500'000;

// Uses the D-Bus error name and message when the call set them; otherwise r is a negative errno,
// so -r gives the strerror text.
std::string Why(int r, const core::bus::BusError& error) {
  if (error.IsSet()) return std::string((*error).name) + ": " + error.MessageOr("");
  return std::strerror(-r);
}

// One method call with no auto-start and a short timeout; `read` takes the reply apart.
core::Status Call(sd_bus* connection, const char* destination, const char* path,
                  const char* interface, const char* member,
                  const std::function<int(sd_bus_message*)>& append,
                  const std::function<int(sd_bus_message*)>& read) {
  core::bus::BusMessage call;
  core::bus::BusMessage reply;
  core::bus::BusError error;
  int r = sd_bus_message_new_method_call(connection, core::bus::Out(call), destination, path,
                                         interface, member);
  // With auto-start off, a name with no owner fails at once instead of activating the daemon.
  if (r >= 0) r = sd_bus_message_set_auto_start(call.get(), 0);
  // append may be empty for calls without arguments; each step runs only while r is non-negative,
  // so the first failing step decides the message.
  if (r >= 0 && append) r = append(call.get());
  if (r >= 0)
    r = sd_bus_call(connection, call.get(), kCallTimeoutMicroseconds, error.Get(),
                    core::bus::Out(reply));
  if (r >= 0) r = read(reply.get());
  if (r < 0) return core::Failure{std::string(member) + ": " + Why(r, error)};
  return core::Done{};
}

// Reads an array of structs holding identity, label, kind, value, low, high, critical, alarm and
// status. A read returning 0 marks the end of the array; a negative result is returned before
// leaving the container.
int ReadSensors(sd_bus_message* reply, std::vector<DaemonSensor>& sensors) {
  int r = sd_bus_message_enter_container(reply, 'a', "(sssddddbu)");
  if (r < 0) return r;
  for (;;) {
    const char* identity = nullptr;
    const char* label = nullptr;
    const char* kind = nullptr;
    int alarm = 0;
    DaemonSensor sensor;
    r = sd_bus_message_read(reply, "(sssddddbu)", &identity, &label, &kind, &sensor.value,
                            &sensor.low, &sensor.high, &sensor.critical, &alarm, &sensor.status);
    if (r <= 0) break;
    // The strings are copied because sd-bus returns pointers into the reply message.
    sensor.identity = identity;
    sensor.label = label;
    sensor.kind = kind;
    // The D-Bus boolean arrives as an int, so any non-zero value counts as an alarm.
    sensor.alarm = alarm != 0;
    sensors.push_back(std::move(sensor));
  }
  if (r < 0) return r;
  return sd_bus_message_exit_container(reply);
}

}  // namespace

DaemonClient::~DaemonClient() { Disconnect(); }

core::Status DaemonClient::Connect() {
  // An open connection is reused; a closed one is dropped and reopened.
  if (bus_ && sd_bus_is_open(bus_.get()) > 0) return core::Done{};
  Disconnect();
  int r = sd_bus_open_system(core::bus::Out(bus_));
  if (r < 0) {
    return core::Failure{std::string("no system bus: ") + std::strerror(-r)};
  }
  return core::Done{};
}

void DaemonClient::Disconnect() { bus_.reset(); }

bool DaemonClient::DaemonRuns() {
  if (!Connect()) return false;
  int owned = 0;
  core::Status asked = Call(
      bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "NameHasOwner",
      [](sd_bus_message* call) { return sd_bus_message_append(call, "s", bus::kServiceName); },
      [&owned](sd_bus_message* reply) { return sd_bus_message_read(reply, "b", &owned); });
  // Returns false both when the question itself fails and when the name has no owner.
  return asked && owned != 0;
}

core::Expected<DaemonSnapshot> DaemonClient::Read() {
  if (core::Status connected = Connect(); !connected) return core::Failure{connected.Error()};
  DaemonSnapshot snapshot;
  core::Status read = Call(
      bus_.get(), bus::kServiceName, bus::kRootPath, bus::kManagerInterface, "ListReadings",
      nullptr, [&snapshot](sd_bus_message* reply) { return ReadSensors(reply, snapshot.sensors); });
  if (!read) {
    // The daemon may come back later; the bus itself after a restart, on a new connection.
    if (sd_bus_is_open(bus_.get()) <= 0) Disconnect();
    return core::Failure{read.Error()};
  }
  return snapshot;
}

core::Expected<std::string> DaemonClient::Backend() {
  if (core::Status connected = Connect(); !connected) return core::Failure{connected.Error()};
  std::string backend;
  core::Status asked = Call(
      bus_.get(), bus::kServiceName, bus::kRootPath, "org.freedesktop.DBus.Properties", "Get",
      [](sd_bus_message* call) {
        return sd_bus_message_append(call, "ss", bus::kManagerInterface, "Backend");
      },
      [&backend](sd_bus_message* reply) {
        const char* text = nullptr;
        // Get returns a variant, and reading it as "s" succeeds only when the variant holds a
        // string.
        const int r = sd_bus_message_read(reply, "v", "s", &text);
        if (r >= 0 && text != nullptr) backend = text;
        return r;
      });
  if (!asked) return core::Failure{asked.Error()};
  return backend;
}

}  // namespace quillmon
