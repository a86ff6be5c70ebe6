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
  int r = sd_bus_message_enter_container(reply, 'a', "(sssddddb)");
  if (r < 0) return r;
  for (;;) {
    const char* identity = nullptr;
    const char* label = nullptr;
    const char* kind = nullptr;
    double critical = 0;
    int alarm = 0;
    DaemonSensor sensor;
    r = sd_bus_message_read(reply, "(sssddddb)", &identity, &label, &kind, &sensor.value,
                            &sensor.low, &sensor.high, &critical, &alarm);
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

int ReadControls(sd_bus_message* reply, std::vector<DaemonControl>& controls) {
  int r = sd_bus_message_enter_container(reply, 'a', "(sssuudbbb)");
  if (r < 0) return r;
  for (;;) {
    const char* identity = nullptr;
    const char* name = nullptr;
    const char* displayName = nullptr;
    std::uint32_t profile = 0;
    std::uint32_t duty = 0;
    double rpm = 0;
    int stalled = 0;
    int lostSource = 0;
    int owned = 0;
    r = sd_bus_message_read(reply, "(sssuudbbb)", &identity, &name, &displayName, &profile, &duty,
                            &rpm, &stalled, &lostSource, &owned);
    if (r <= 0) break;
    controls.push_back({identity, {}, stalled != 0, lostSource != 0});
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
  paired_ = false;
  fans_.clear();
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

outside::Status DaemonClient::LearnPairing(const std::vector<DaemonControl>& controls) {
  // The pairing is fixed while the daemon runs; it is asked again after any failed read, which
  // is how a restarted daemon shows itself.
  if (paired_) return outside::Done{};
  fans_.clear();
  for (const DaemonControl& control : controls) {
    char* path = nullptr;
    if (sd_bus_path_encode(bus::kControlPrefix, control.identity.c_str(), &path) < 0)
      return outside::Failure{"no memory"};
    std::string fan;
    outside::Status asked = Call(
        bus_, bus::kServiceName, path, "org.freedesktop.DBus.Properties", "Get",
        [](sd_bus_message* call) {
          return sd_bus_message_append(call, "ss", bus::kControlInterface, "Fan");
        },
        [&fan](sd_bus_message* reply) {
          const char* text = nullptr;
          int r = sd_bus_message_read(reply, "v", "s", &text);
          if (r >= 0) fan = text;
          return r;
        });
    std::free(path);
    if (!asked) return asked;
    fans_[control.identity] = fan;
  }
  paired_ = true;
  return outside::Done{};
}

outside::Expected<DaemonSnapshot> DaemonClient::Read() {
  if (outside::Status connected = Connect(); !connected) return outside::Failure{connected.Error()};
  DaemonSnapshot snapshot;
  auto list = [this](const char* member, const std::function<int(sd_bus_message*)>& read) {
    return Call(bus_, bus::kServiceName, bus::kRootPath, bus::kManagerInterface, member, nullptr,
                read);
  };
  outside::Status read = list("ListSensors", [&snapshot](sd_bus_message* reply) {
    return ReadSensors(reply, snapshot.sensors);
  });
  if (read)
    read = list("ListControls", [&snapshot](sd_bus_message* reply) {
      return ReadControls(reply, snapshot.controls);
    });
  if (read) read = LearnPairing(snapshot.controls);
  if (!read) {
    // The daemon may come back under another name, the bus itself after a restart.
    paired_ = false;
    if (sd_bus_is_open(bus_) <= 0) Disconnect();
    return outside::Failure{read.Error()};
  }
  for (DaemonControl& control : snapshot.controls) control.fan = fans_[control.identity];
  return snapshot;
}

}  // namespace quillmon
