// The manager's events and alerts on the bus: Events, ListAlerts, AddAlert, RemoveAlert and the
// Event and Alert signals; and who changed what, as events.
#include "BusApi.h"

#include "AlertConfiguration.h"
#include "core/bus/BusNames.h"
#include "Log.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace kelvaned {
namespace {

bool Is(const char* name, const char* wanted) { return std::strcmp(name, wanted) == 0; }

// %g keeps at most six significant digits, so 30.0 reads "30" and 1234567.0 reads "1.23457e+06".
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The most events one call returns: a month of a busy machine, a few megabytes on the bus.
constexpr std::uint32_t kMostEventsPerCall = 10000;

// The uid of the caller's connection, as the bus vouches for it.
std::optional<std::uint32_t> CallerUid(sd_bus* bus, sd_bus_message* call) {
  const char* sender = sd_bus_message_get_sender(call);
  // Without a sender name there is nothing to ask the bus driver, so the caller stays unknown.
  if (!sender) return std::nullopt;
  core::bus::BusError error;
  core::bus::BusMessage reply;
  std::uint32_t uid = 0;
  // A synchronous call that holds the loop for up to the connection's call timeout. A failed call
  // or an unreadable reply gives nullopt rather than uid 0, so root is never named by mistake.
  int r = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus", "GetConnectionUnixUser", error.Get(),
                             core::bus::Out(reply), "s", sender);
  if (r >= 0) r = sd_bus_message_read(reply.get(), "u", &uid);
  if (r < 0) return std::nullopt;
  return uid;
}

// What a change did, in words: "applied profile 2 to CPU Fan".
std::string Described(const char* member, const std::string& name, int profile) {
  // ApplyIndex and ApplyProfile report the profile that RecordChange read from the control's
  // settings when it recorded.
  if (Is(member, "ApplyIndex") || Is(member, "ApplyProfile"))
    return "applied profile " + std::to_string(profile) + " to " + name;
  if (Is(member, "SetDisplayName")) return "named " + name;
  if (Is(member, "SaveUserProfile")) return "saved the user curve of " + name;
  if (Is(member, "SaveSlotWeights")) return "changed the source weights of " + name;
  if (Is(member, "SetEcMode") || Is(member, "SetEcFanStop"))
    return "changed the firmware mode of " + name;
  if (Is(member, "Release"))
    return name.empty() ? "released every output" : "gave " + name + " back to the firmware";
  if (Is(member, "Resume")) return "resumed control";
  // Any other member is named as it stands: "Frob on CPU Fan", or just "Frob" with no name.
  return std::string(member) + (name.empty() ? "" : " on " + name);
}

}  // namespace

void BusApi::RecordChange(sd_bus_message* call, const char* kind, const std::string& identity,
                          const std::string& what) {
  // Without a timeline nothing is recorded, and the caller's uid is not even looked up.
  if (!timeline_) return;
  const std::optional<std::uint32_t> uid = CallerUid(bus_, call);
  std::string name;
  int profile = 0;
  // An empty identity marks a manager-wide change, which leaves the name empty and the profile at
  // 0; a control without a display name goes by its identity.
  if (!identity.empty()) {
    const ControlSettings settings = controller_.Service().Settings(identity);
    name = settings.displayName.empty() ? identity : settings.displayName;
    profile = settings.activeProfile;
  }
  // Example: uid 1000, identity "cpu" named "CPU Fan" at profile 2, member ApplyProfile gives "uid
  // 1000 applied profile 2 to CPU Fan".
  timeline_->Record(kind, identity,
                    (uid ? "uid " + std::to_string(*uid) : std::string("an unknown caller")) + " " +
                        Described(what.c_str(), name, profile));
}

int BusApi::AnswerEvents(sd_bus_message* call, void* userdata, sd_bus_error*) {
  BusApi* api = static_cast<BusApi*>(userdata);
  std::uint64_t since = 0;
  std::uint32_t most = 0;
  if (sd_bus_message_read(call, "tu", &since, &most) < 0)
    return sd_bus_reply_method_errorf(call, bus::kRefusedError, "malformed arguments");
  std::vector<Event> events;
  // The caller's limit is capped, so a request for 50000 gets at most 10000. Without a timeline
  // the reply is an empty array, not an error.
  if (api->timeline_)
    events = api->timeline_->Events().Since(since, std::min(most, kMostEventsPerCall));
  core::bus::BusMessage answer;
  int r = sd_bus_message_new_method_return(call, core::bus::Out(answer));
  // Each step runs only while r is non-negative, so the first failure skips the rest, and its
  // negative errno is returned for sd-bus to answer with an error.
  if (r >= 0) r = sd_bus_message_open_container(answer.get(), 'a', "(tsss)");
  for (const Event& event : events)
    if (r >= 0)
      r = sd_bus_message_append(answer.get(), "(tsss)", event.time, event.kind.c_str(),
                                event.identity.c_str(), event.text.c_str());
  if (r >= 0) r = sd_bus_message_close_container(answer.get());
  // A null bus sends the reply on the bus the message came from.
  if (r >= 0) r = sd_bus_send(nullptr, answer.get(), nullptr);
  return r;
}

int BusApi::AnswerListAlerts(sd_bus_message* call, void* userdata, sd_bus_error*) {
  BusApi* api = static_cast<BusApi*>(userdata);
  std::vector<AlertStatus> alerts;
  if (api->timeline_) alerts = api->timeline_->Alerts();
  core::bus::BusMessage answer;
  int r = sd_bus_message_new_method_return(call, core::bus::Out(answer));
  // Per alert: name, sensor, direction, limit, hold seconds, hysteresis, built-in, active, since
  // and last value.
  if (r >= 0) r = sd_bus_message_open_container(answer.get(), 'a', "(sssdudbbtd)");
  for (const AlertStatus& alert : alerts) {
    const AlertRule& rule = alert.rule;
    if (r >= 0)
      r = sd_bus_message_append(answer.get(), "(sssdudbbtd)", rule.name.c_str(),
                                rule.sensor.c_str(), DirectionName(rule.direction), rule.limit,
                                static_cast<std::uint32_t>(rule.holdFor.count()), rule.hysteresis,
                                rule.origin == AlertOrigin::BuiltIn ? 1 : 0, alert.active ? 1 : 0,
                                alert.since,
                                alert.lastValue.value_or(std::numeric_limits<double>::quiet_NaN()));
  }
  if (r >= 0) r = sd_bus_message_close_container(answer.get());
  if (r >= 0) r = sd_bus_send(nullptr, answer.get(), nullptr);
  return r;
}

int BusApi::CallAlertRule(sd_bus_message* call, void* userdata, sd_bus_error*) {
  BusApi* api = static_cast<BusApi*>(userdata);
  // The authorizer's Check decides whether ChangeAlertRule runs for this caller.
  return api->authorizer_.Check(call,
                                [api](sd_bus_message* call) { return api->ChangeAlertRule(call); });
}

int BusApi::ChangeAlertRule(sd_bus_message* call) {
  if (!timeline_)
    return sd_bus_reply_method_errorf(call, bus::kRefusedError, "this daemon keeps no alerts");
  const char* member = sd_bus_message_get_member(call);
  const char* name = nullptr;
  core::Status status = core::Failure{"unknown method"};
  std::string what;
  // RemoveAlert is told apart by its member name; every other member takes the AddAlert branch.
  if (Is(member, "RemoveAlert")) {
    if (sd_bus_message_read(call, "s", &name) < 0)
      return sd_bus_reply_method_errorf(call, bus::kRefusedError, "malformed arguments");
    status = timeline_->RemoveRule(name);
    what = std::string("removed alert ") + name;
  } else {
    const char* sensor = nullptr;
    const char* direction = nullptr;
    double limit = 0;
    std::uint32_t seconds = 0;
    if (sd_bus_message_read(call, "sssdu", &name, &sensor, &direction, &limit, &seconds) < 0)
      return sd_bus_reply_method_errorf(call, bus::kRefusedError, "malformed arguments");
    // Only the lowercase words are accepted; anything else is refused with the given text named.
    if (!Is(direction, "above") && !Is(direction, "below")) {
      status = core::Failure{std::string("the direction is above or below, not ") + direction};
    } else {
      AlertRule rule;
      rule.name = name;
      rule.sensor = sensor;
      rule.direction = Is(direction, "above") ? AlertDirection::Above : AlertDirection::Below;
      rule.limit = limit;
      rule.holdFor = std::chrono::seconds(seconds);
      // Hysteresis and origin are not set here and keep AlertRule's defaults. AddRule's status
      // decides both the record and the reply.
      status = timeline_->AddRule(rule, controller_.Hardware());
      what = std::string("added alert ") + name + ": " + sensor + " " + direction + " " +
             Number(limit) + " for " + std::to_string(seconds) + " s";
    }
  }
  Log(std::string(member) + " " + (name ? name : "") +
      (status ? "" : " refused: " + status.Error()));
  // Only a successful change becomes an event, recorded before the reply, under an empty identity
  // as the manager's change.
  if (status) RecordChange(call, "change", "", what);
  if (!status)
    return sd_bus_reply_method_errorf(call, bus::kRefusedError, "%s", status.Error().c_str());
  // The empty signature means the reply carries no values.
  return sd_bus_reply_method_return(call, "");
}

void BusApi::EmitEvent(const Event& event) {
  // The same four fields as each entry of Events; the return value is not looked at.
  sd_bus_emit_signal(bus_, bus::kRootPath, bus::kManagerInterface, "Event", "tsss", event.time,
                     event.kind.c_str(), event.identity.c_str(), event.text.c_str());
}

void BusApi::EmitAlert(const AlertChange& change) {
  // Fields: name, state word, kind, identity, value, limit, since and text; the return value is
  // not looked at.
  sd_bus_emit_signal(bus_, bus::kRootPath, bus::kManagerInterface, "Alert", "ssssddts",
                     change.name.c_str(), AlertStateName(change.state), change.kind.c_str(),
                     change.identity.c_str(), change.value, change.limit, change.since,
                     change.text.c_str());
}

}  // namespace kelvaned
