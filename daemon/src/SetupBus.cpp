/*
 * Serves the fan setup over the bus. ListFanSetup is answered directly, while a cancel from anyone
 * but the setup's own caller, and every start, go through the authorizer first. At most one
 * SetupSession runs at a time, on the bus's event loop. Its listener turns progress, each finished
 * output and the end into SetupProgress and SetupFinished signals and property-change notices. The
 * caller that started a setup is watched through NameOwnerChanged, so its leaving the bus cancels
 * the session. Control properties are read from the driver's service: the pairing gives the setup
 * state, the calibration gives the duties, the top rpm and the table.
 */
#include "SetupBus.h"

#include "core/bus/BusNames.h"
#include "Log.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace kelvaned {
namespace {

bool Is(const char* name, const char* wanted) { return std::strcmp(name, wanted) == 0; }

// The per-control properties that AppendControlProperty answers; IsControlProperty checks a name
// against this list.
constexpr const char* kControlProperties[] = {"Fans",      "SetupState", "StopDuty",
                                              "StartDuty", "MaxRpm",     "Calibration"};

// Appends an array of strings; an empty list gives an empty array. After the first failing step it
// appends nothing more and returns that negative code without closing the container.
int AppendStrings(sd_bus_message* message, const std::vector<std::string>& texts) {
  int r = sd_bus_message_open_container(message, 'a', "s");
  for (const std::string& text : texts)
    if (r >= 0) r = sd_bus_message_append(message, "s", text.c_str());
  return r >= 0 ? sd_bus_message_close_container(message) : r;
}

// A control without a calibration reports NaN as its MaxRpm, while its stop and start duties
// report 0.
double MaxRpmOf(const FanCalibration* calibration) {
  return calibration ? calibration->topRpm : std::numeric_limits<double>::quiet_NaN();
}

// sd_bus_path_encode escapes the identity into an object-path label under the control prefix and
// allocates the result, which is copied and freed. An empty result means the encoding failed, and
// OnOutputDone then emits nothing.
std::string ControlPath(const std::string& identity) {
  char* path = nullptr;
  if (sd_bus_path_encode(bus::kControlPrefix, identity.c_str(), &path) < 0) return {};
  std::string result = path;
  std::free(path);
  return result;
}

}  // namespace

SetupBus::SetupBus(sd_bus* bus, OutputDriver& driver, Authorizer& authorizer)
    : bus_(bus), driver_(driver), authorizer_(authorizer) {}

// The session is dropped before the NameOwnerChanged match, so while the match still exists its
// callback sees no session to cancel.
SetupBus::~SetupBus() {
  session_.reset();
  callerWatch_.reset();
}

// Dispatches on the member name: any member other than ListFanSetup and CancelSetup starts a setup
// once authorized.
int SetupBus::Call(sd_bus_message* call) {
  const char* member = sd_bus_message_get_member(call);
  if (Is(member, "ListFanSetup")) return ListFanSetup(call);
  if (Is(member, "CancelSetup")) {
    // The caller may always stop its own setup; anyone else needs to be allowed a change.
    const char* sender = sd_bus_message_get_sender(call);
    // caller_ is the sender that started the current session, so only a running session's own
    // starter skips the authorizer.
    if (sender && session_ && session_->Running() && caller_ == sender) return CancelSetup(call);
    return authorizer_.Check(call, [this](sd_bus_message* call) { return CancelSetup(call); });
  }
  return authorizer_.Check(call, [this](sd_bus_message* call) { return StartSetup(call); });
}

int SetupBus::StartSetup(sd_bus_message* call) {
  std::vector<std::string> controls;
  char** names = nullptr;
  if (sd_bus_message_read_strv(call, &names) < 0)
    return sd_bus_reply_method_errorf(call, bus::kRefusedError, "malformed arguments");
  // Each string and then the array itself are freed after copying, because
  // sd_bus_message_read_strv hands ownership of both to the caller.
  for (char** name = names; name && *name; ++name) {
    controls.emplace_back(*name);
    std::free(*name);
  }
  std::free(names);
  // The arguments are read before this check, so a malformed call is refused as malformed even
  // while a setup runs.
  if (session_ && session_->Running())
    return sd_bus_reply_method_errorf(call, bus::kRefusedError, "a fan setup runs already");
  const char* sender = sd_bus_message_get_sender(call);
  SetupSession::Listener listener{
      [this](const SetupProgress& progress) { OnProgress(progress); },
      [this](const std::string& identity) { OnOutputDone(identity); },
      [this](bool completed, const std::string& reason) { OnFinished(completed, reason); }};
  // The session's timers need the event loop the bus is attached to; a bus without one refuses the
  // start.
  sd_event* loop = sd_bus_get_event(bus_);
  auto started = loop ? SetupSession::Start(loop, driver_, controls, std::move(listener))
                      : core::Failure{"the daemon's bus has no event loop"};
  Log(std::string("StartSetup by ") + (sender ? sender : "?") +
      (started ? "" : " refused: " + started.Error()));
  if (!started)
    return sd_bus_reply_method_errorf(call, bus::kRefusedError, "%s", started.Error().c_str());
  session_ = std::move(started.Value());
  // The watch comes after the start, so a caller already gone cancels the session just begun.
  // session_ then stays set but is no longer running.
  if (sender && !WatchCaller(sender)) {
    session_->Cancel("the caller left the bus");
    return sd_bus_reply_method_errorf(call, bus::kRefusedError, "the caller left the bus");
  }
  sd_bus_emit_properties_changed(bus_, bus::kRootPath, bus::kManagerInterface, "SetupRunning",
                                 nullptr);
  return sd_bus_reply_method_return(call, "");
}

int SetupBus::CancelSetup(sd_bus_message* call) {
  if (session_) session_->Cancel("cancelled");
  return sd_bus_reply_method_return(call, "");
}

// Replaces any earlier watch; the match takes every NameOwnerChanged and OnNameOwnerChanged
// filters by name. If NameHasOwner cannot be asked, `there` stays 1 and the caller counts as
// present.
bool SetupBus::WatchCaller(const std::string& caller) {
  caller_ = caller;
  callerWatch_.reset();
  sd_bus_match_signal(bus_, core::bus::Out(callerWatch_), "org.freedesktop.DBus",
                      "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                      OnNameOwnerChanged, this);
  // It may have gone before the watch was there.
  core::bus::BusError error;
  core::bus::BusMessage reply;
  int there = 1;
  if (sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                         "org.freedesktop.DBus", "NameHasOwner", error.Get(), core::bus::Out(reply),
                         "s", caller.c_str()) >= 0)
    sd_bus_message_read(reply.get(), "b", &there);
  return there != 0;
}

int SetupBus::OnNameOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error*) {
  SetupBus& setup = *static_cast<SetupBus*>(userdata);
  const char* name = nullptr;
  const char* before = nullptr;
  const char* after = nullptr;
  // The signal carries the name, its old owner and its new owner; an empty new owner means the
  // name left the bus.
  if (sd_bus_message_read(message, "sss", &name, &before, &after) < 0) return 0;
  if (setup.session_ && setup.session_->Running() && setup.caller_ == name && !*after)
    setup.session_->Cancel("the caller (" + setup.caller_ + ") left the bus");
  return 0;
}

void SetupBus::OnProgress(const SetupProgress& progress) {
  sd_bus_emit_signal(bus_, bus::kRootPath, bus::kManagerInterface, "SetupProgress", "sus",
                     progress.output.c_str(), progress.percent, progress.step.c_str());
}

// Announces every property a finished output's setup can change, MinimalDuty among them, since it
// can follow the calibrated stop duty.
void SetupBus::OnOutputDone(const std::string& identity) {
  const std::string path = ControlPath(identity);
  if (path.empty()) return;
  sd_bus_emit_properties_changed(bus_, path.c_str(), bus::kControlInterface, "Fans", "SetupState",
                                 "StopDuty", "StartDuty", "MaxRpm", "Calibration", "MinimalDuty",
                                 nullptr);
}

// SetupRunning is announced after the signal, so a client re-reading it gets false from
// AppendRunning.
void SetupBus::OnFinished(bool completed, const std::string& reason) {
  sd_bus_emit_signal(bus_, bus::kRootPath, bus::kManagerInterface, "SetupFinished", "bs",
                     completed ? 1 : 0, reason.c_str());
  sd_bus_emit_properties_changed(bus_, bus::kRootPath, bus::kManagerInterface, "SetupRunning",
                                 nullptr);
}

// Reports false both without a session and after it finished or was cancelled.
int SetupBus::AppendRunning(sd_bus_message* reply) const {
  return sd_bus_message_append(reply, "b", session_ && session_->Running() ? 1 : 0);
}

bool SetupBus::IsControlProperty(const char* property) {
  for (const char* known : kControlProperties)
    if (Is(property, known)) return true;
  return false;
}

// No stored pairing means the control was never set up and reads "unknown"; otherwise the
// pairing's connected flag chooses between the other two states.
const char* SetupBus::SetupStateOf(const std::string& identity) const {
  const FanPairing* pairing = driver_.Service().Pairing(identity);
  if (!pairing) return "unknown";
  return pairing->connected ? "connected" : "not-connected";
}

// Any property not matched by the earlier checks is answered as the Calibration table: an array of
// (percent, rpm) pairs, empty without a calibration.
int SetupBus::AppendControlProperty(sd_bus_message* reply, const std::string& identity,
                                    const char* property) const {
  const FanCalibration* calibration = driver_.Service().Calibration(identity);
  if (Is(property, "Fans")) return AppendStrings(reply, driver_.FansOf(identity));
  if (Is(property, "SetupState")) return sd_bus_message_append(reply, "s", SetupStateOf(identity));
  if (Is(property, "StopDuty") || Is(property, "StartDuty")) {
    const int percent = !calibration               ? 0
                        : Is(property, "StopDuty") ? calibration->stopPercent
                                                   : calibration->startPercent;
    return sd_bus_message_append(reply, "u", static_cast<std::uint32_t>(percent));
  }
  if (Is(property, "MaxRpm")) return sd_bus_message_append(reply, "d", MaxRpmOf(calibration));
  int r = sd_bus_message_open_container(reply, 'a', "(ud)");
  if (calibration)
    for (const auto& [percent, rpm] : calibration->table)
      if (r >= 0)
        r = sd_bus_message_append(reply, "(ud)", static_cast<std::uint32_t>(percent),
                                  static_cast<double>(rpm));
  return r >= 0 ? sd_bus_message_close_container(reply) : r;
}

// Builds one struct per control in the service's order: identity, setup state, fans, stop and
// start duty, max rpm, placement header (empty when unplaced), role name and role source. Each
// step runs only while r is non-negative, and the return value is the first failing code or
// sd_bus_send's result.
int SetupBus::ListFanSetup(sd_bus_message* call) const {
  core::bus::BusMessage answer;
  int r = sd_bus_message_new_method_return(call, core::bus::Out(answer));
  sd_bus_message* reply = answer.get();
  if (r >= 0) r = sd_bus_message_open_container(reply, 'a', "(ssasuudsss)");
  for (const ControlDefaults& control : driver_.Service().Controls()) {
    const FanCalibration* calibration = driver_.Service().Calibration(control.identity);
    const ChosenRole role = driver_.RoleOf(control.identity);
    const std::optional<Placement> placement = driver_.Service().PlacementOf(control.identity);
    if (r >= 0) r = sd_bus_message_open_container(reply, 'r', "ssasuudsss");
    if (r >= 0)
      r = sd_bus_message_append(reply, "ss", control.identity.c_str(),
                                SetupStateOf(control.identity));
    if (r >= 0) r = AppendStrings(reply, driver_.FansOf(control.identity));
    if (r >= 0)
      r = sd_bus_message_append(
          reply, "uudsss", static_cast<std::uint32_t>(calibration ? calibration->stopPercent : 0),
          static_cast<std::uint32_t>(calibration ? calibration->startPercent : 0),
          MaxRpmOf(calibration), placement ? placement->header.c_str() : "",
          sensorroles::FanRoleName(role.role), RoleSourceName(role.source));
    if (r >= 0) r = sd_bus_message_close_container(reply);
  }
  if (r >= 0) r = sd_bus_message_close_container(reply);
  if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
  return r;
}

}  // namespace kelvaned
