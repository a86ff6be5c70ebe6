#include "DaemonClient.h"

#include "BusNames.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstring>
#include <functional>

namespace quillmon {
namespace {

namespace bus = kelvaned::bus;

// A refresh of the window waits at most this long for the daemon.
constexpr std::uint64_t kCallTimeoutMicroseconds = 500'000;

std::string Why(int r, const sd_bus_error& error) {
  if (sd_bus_error_is_set(&error))
    return std::string(error.name) + ": " + (error.message ? error.message : "");
  return std::strerror(-r);
}

// One method call with no auto-start and a short timeout; `read` takes the reply apart.
outside::Status Call(sd_bus* connection, const char* destination, const char* path,
                     const char* interface, const char* member,
                     const std::function<int(sd_bus_message*)>& append,
                     const std::function<int(sd_bus_message*)>& read) {
  sd_bus_message* call = nullptr;
  sd_bus_message* reply = nullptr;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  int r = sd_bus_message_new_method_call(connection, &call, destination, path, interface, member);
  if (r >= 0) r = sd_bus_message_set_auto_start(call, 0);
  if (r >= 0 && append) r = append(call);
  if (r >= 0) r = sd_bus_call(connection, call, kCallTimeoutMicroseconds, &error, &reply);
  if (r >= 0) r = read(reply);
  outside::Status status = outside::Done{};
  if (r < 0) status = outside::Failure{std::string(member) + ": " + Why(r, error)};
  sd_bus_error_free(&error);
  sd_bus_message_unref(reply);
  sd_bus_message_unref(call);
  return status;
}

int ReadSensors(sd_bus_message* reply, std::vector<DaemonSensor>& sensors) {
  int r = sd_bus_message_enter_container(reply, 'a', "(sssddddbu)");
  if (r < 0) return r;
  for (;;) {
    const char* identity = nullptr;
    const char* label = nullptr;
    const char* kind = nullptr;
    double critical = 0;
    int alarm = 0;
    DaemonSensor sensor;
    r = sd_bus_message_read(reply, "(sssddddbu)", &identity, &label, &kind, &sensor.value,
                            &sensor.low, &sensor.high, &critical, &alarm, &sensor.status);
    if (r <= 0) break;
    sensor.identity = identity;
    sensor.label = label;
    sensor.kind = kind;
    sensor.alarm = alarm != 0;
    sensors.push_back(std::move(sensor));
  }
  if (r < 0) return r;
  return sd_bus_message_exit_container(reply);
}

}  // namespace

DaemonClient::~DaemonClient() { Disconnect(); }

outside::Status DaemonClient::Connect() {
  if (bus_ && sd_bus_is_open(bus_) > 0) return outside::Done{};
  Disconnect();
  int r = sd_bus_open_system(&bus_);
  if (r < 0) {
    bus_ = nullptr;
    return outside::Failure{std::string("no system bus: ") + std::strerror(-r)};
  }
  return outside::Done{};
}

void DaemonClient::Disconnect() {
  if (bus_) sd_bus_flush_close_unref(bus_);
  bus_ = nullptr;
}

bool DaemonClient::DaemonRuns() {
  if (!Connect()) return false;
  int owned = 0;
  outside::Status asked = Call(
      bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      [](sd_bus_message* call) { return sd_bus_message_append(call, "s", bus::kServiceName); },
      [&owned](sd_bus_message* reply) { return sd_bus_message_read(reply, "b", &owned); });
  return asked && owned != 0;
}

outside::Expected<DaemonSnapshot> DaemonClient::Read() {
  if (outside::Status connected = Connect(); !connected) return outside::Failure{connected.Error()};
  DaemonSnapshot snapshot;
  outside::Status read =
      Call(bus_, bus::kServiceName, bus::kRootPath, bus::kManagerInterface, "ListReadings", nullptr,
           [&snapshot](sd_bus_message* reply) { return ReadSensors(reply, snapshot.sensors); });
  if (!read) {
    // The daemon may come back later; the bus itself after a restart, on a new connection.
    if (sd_bus_is_open(bus_) <= 0) Disconnect();
    return outside::Failure{read.Error()};
  }
  return snapshot;
}

}  // namespace quillmon
