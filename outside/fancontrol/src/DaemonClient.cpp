/*
 * Serves the fan control backend interface from a daemon reached over the system D-Bus through
 * sd-bus. Connect opens the bus at most once per pause and subscribes to the daemon's name changes
 * and to its controls' PropertiesChanged signals. Pump dispatches those signals, which only mark
 * cached knowledge as unknown or stale. RefreshList fetches every control with GetManagedObjects
 * and sorts them, Fresh refetches a stale control with GetAll, and the readers answer from that
 * cache. A display name is sent at once; curve, weights, ec mode and fan stop are held per control
 * identity, shown through Viewed, and sent together by ApplyProfile.
 */
#include "DaemonClient.h"

#include "core/bus/BusHandles.h"
#include "core/bus/BusNames.h"
#include "core/bus/CurveCodec.h"
#include "core/fan/SettingRules.h"
#include "core/support/NaturalOrder.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace fancontrol {
namespace {

namespace bus = kelvaned::bus;

// Returned both when the daemon is absent and when an index is asked of an empty control list.
constexpr const char* kNotRunningText =
    "The fan control service is not running: sudo systemctl enable --now kelvaned";
constexpr const char* kNotAllowedText = "You are not allowed to change fans on this machine";
// sd-bus timeouts are in microseconds, so 5 * 1000 * 1000 is five seconds, and kChangeTimeout is
// 300 seconds.
constexpr std::uint64_t kReadTimeout = 5ull * 1000 * 1000;
// A password dialog may take as long as the user takes (the daemon waits as long).
constexpr std::uint64_t kChangeTimeout = 300ull * 1000 * 1000;
// Connect tries to open the bus at most once per this pause, so a missing bus is not retried on
// every call.
constexpr auto kReconnectPause = std::chrono::seconds(1);
constexpr const char* kRefusedText = "The fan control service refused the change: ";
// ApplyProfile's "keep" for the ec mode and the fan stop.
constexpr int kKeep = -1;

// The settings a control's PropertiesChanged may name; the live readings are not kept here.
constexpr std::array<std::string_view, 10> kKeptProperties = {
    "DisplayName", "ActiveProfile", "Profiles",  "UserCurve", "Weights",
    "SlotWeights", "EcMode",        "EcFanStop", "Role",      "MinimalDuty"};

// A role name the parser does not know is shown as ControlRole::Other instead of failing the
// control.
ControlRole RoleFromName(std::string_view role) {
  return sensorroles::ParseFanRole(role).value_or(ControlRole::Other);
}

// An error with no name matches nothing.
bool Named(const sd_bus_error& error, const char* name) {
  return error.name != nullptr && std::strcmp(error.name, name) == 0;
}

// The profiles arrive inside a variant, and each curve is read with at most kMostPoints points.
// Only as many profiles as both arrays hold are copied, so extra profiles are ignored and missing
// ones keep the caller's value.
int ReadProfiles(sd_bus_message* message, std::array<FanCurve, kProfileCount>& profiles) {
  std::vector<core::bus::WireProfile> read;
  int r = sd_bus_message_enter_container(message, 'v', core::bus::kProfilesSignature);
  if (r >= 0) r = core::bus::ReadProfiles(message, read, kMostPoints);
  if (r < 0) return r;
  for (std::size_t profile = 0; profile < read.size() && profile < profiles.size(); ++profile)
    profiles[profile] = core::bus::FromWire<FanCurve>(read[profile].curve);
  return sd_bus_message_exit_container(message);
}

// The weights are cleared first, so a shorter array leaves the remaining slots at 0 and a longer
// one is cut off. For example, three values fill slots 0 to 2 and leave 3 to 11 at 0. memcpy
// copies each value without relying on the buffer's alignment.
int ReadSlotWeights(sd_bus_message* message, ThermalWeights& weights) {
  int r = sd_bus_message_enter_container(message, 'v', "au");
  const void* data = nullptr;
  std::size_t size = 0;
  if (r >= 0) r = sd_bus_message_read_array(message, 'u', &data, &size);
  if (r < 0) return r;
  weights.fill(0);
  const std::size_t count = std::min(size / sizeof(std::uint32_t), weights.size());
  for (std::size_t slot = 0; slot < count; ++slot) {
    std::uint32_t percent = 0;
    std::memcpy(&percent, static_cast<const char*>(data) + slot * sizeof percent, sizeof percent);
    weights[slot] = percent;
  }
  return sd_bus_message_exit_container(message);
}

// One property of GetAll's answer into `control`; unknown ones are skipped.
int ReadProperty(sd_bus_message* message, std::string_view name, ControlState& state,
                 ControlRole& role, std::array<FanCurve, kProfileCount>& profiles) {
  // Each value is a variant read with the type its name implies. A mismatch returns the negative
  // sd-bus result, which ends the caller's walk through the reply.
  const char* text = nullptr;
  std::uint32_t number = 0;
  int integer = 0;
  int r = 0;
  if (name == "Name" || name == "DisplayName" || name == "Role") {
    r = sd_bus_message_read(message, "v", "s", &text);
    if (r < 0) return r;
    if (name == "Name") state.name = text;
    if (name == "DisplayName") state.displayName = text;
    if (name == "Role") role = RoleFromName(text);
  } else if (name == "MinimalDuty" || name == "ActiveProfile") {
    r = sd_bus_message_read(message, "v", "u", &number);
    if (r < 0) return r;
    // Values are clamped, not rejected. A minimal duty of 300 becomes 255, and an active profile
    // of 9 becomes 4, the last of the five profiles, so later indexing by it stays in range.
    if (name == "MinimalDuty") state.minimalDuty = static_cast<int>(std::min(number, 255u));
    if (name == "ActiveProfile")
      state.activeProfile = std::min<std::size_t>(number, kProfileCount - 1);
  } else if (name == "EcMode") {
    r = sd_bus_message_read(message, "v", "i", &integer);
    state.ecMode = integer;
  } else if (name == "EcFanStop") {
    // sd-bus reads a D-Bus boolean into an int.
    r = sd_bus_message_read(message, "v", "b", &integer);
    state.ecFanStop = integer != 0;
  } else if (name == "Profiles") {
    r = ReadProfiles(message, profiles);
  } else if (name == "SlotWeights") {
    r = ReadSlotWeights(message, state.weights);
  } else {
    // Other properties, such as live readings, are skipped whole, so the reader stays lined up on
    // the next entry.
    r = sd_bus_message_skip(message, "v");
  }
  return r;
}

}  // namespace

DaemonClient::DaemonClient() = default;

DaemonClient::~DaemonClient() { Disconnect(); }

// Returns true at once when already connected; otherwise attempts are spaced by kReconnectPause.
bool DaemonClient::Connect() {
  if (bus_ != nullptr) return true;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextConnect_) return false;
  // The next attempt time is set before opening, so a failed open also waits the full pause.
  nextConnect_ = now + kReconnectPause;
  if (sd_bus_open_system(core::bus::Out(bus_)) < 0) return false;
  // Reads give up after a few seconds, so a daemon that hangs cannot hold the window for long;
  // changes set their own, longer time.
  sd_bus_set_method_call_timeout(bus_.get(), kReadTimeout);
  // The daemon coming and going, and its controls' settings changing.
  const std::string owner = std::string("type='signal',sender='org.freedesktop.DBus',") +
                            "path='/org/freedesktop/DBus',interface='org.freedesktop.DBus'," +
                            "member='NameOwnerChanged',arg0='" + bus::kServiceName + "'";
  const std::string changes = std::string("type='signal',sender='") + bus::kServiceName +
                              "',interface='org.freedesktop.DBus.Properties'," +
                              "member='PropertiesChanged',path_namespace='" + bus::kRootPath + "'";
  // Each match passes this client as userdata, which the static handlers cast back.
  for (auto [rule, handler] :
       {std::pair{&owner, &OnNameOwnerChanged}, std::pair{&changes, &OnPropertiesChanged}}) {
    core::bus::BusSlot slot;
    // Installed without waiting for the bus's answer: the bus handles this connection's
    // messages in order, so the match is in place before any later call is answered.
    if (sd_bus_add_match_async(bus_.get(), core::bus::Out(slot), rule->c_str(), handler, nullptr,
                               this) < 0) {
      // Releases any match already added, together with the bus, so a half-subscribed connection
      // is not kept.
      Disconnect();
      return false;
    }
    slots_.push_back(std::move(slot));
  }
  // On a new connection, whether the daemon is present and what it allows are unknown, and the
  // control list is marked for fetching again. controls_ itself is kept until that fetch succeeds.
  daemonOnBus_.reset();
  availability_.reset();
  listStale_ = true;
  return true;
}

// Match slots are released before the bus they were added to. controls_ and held_ are left as they
// are, so the last known controls can still be shown while disconnected.
void DaemonClient::Disconnect() {
  slots_.clear();
  bus_.reset();
  daemonOnBus_ = false;
  availability_.reset();
}

// Dispatches queued messages, and with them the signal handlers, until sd_bus_process returns 0
// because nothing is left.
void DaemonClient::Pump() {
  if (bus_ == nullptr) return;
  int r = 0;
  while ((r = sd_bus_process(bus_.get(), nullptr)) > 0) {
  }
  // The bus itself went away: the next call a second later connects again.
  if (r < 0) Disconnect();
}

// An empty new owner means the name was released, so the daemon counts as gone until a new owner
// appears.
int DaemonClient::OnNameOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error*) {
  auto* client = static_cast<DaemonClient*>(userdata);
  const char* name = nullptr;
  const char* before = nullptr;
  const char* after = nullptr;
  if (sd_bus_message_read(message, "sss", &name, &before, &after) < 0) return 0;
  if (std::strcmp(name, bus::kServiceName) != 0) return 0;
  client->daemonOnBus_ = *after != '\0';
  client->availability_.reset();
  // A daemon that started again may have other outputs; the last ones stay until then.
  client->listStale_ = true;
  return 0;
}

// The signal carries the interface name, a dictionary of changed values and a list of invalidated
// names. Only the names are looked at, and a control is marked stale when any of them is in
// kKeptProperties.
int DaemonClient::OnPropertiesChanged(sd_bus_message* message, void* userdata, sd_bus_error*) {
  auto* client = static_cast<DaemonClient*>(userdata);
  const char* interface = nullptr;
  if (sd_bus_message_read(message, "s", &interface) < 0 ||
      std::strcmp(interface, bus::kControlInterface) != 0)
    return 0;
  bool kept = false;
  auto note = [&kept](const char* property) {
    for (std::string_view name : kKeptProperties)
      if (name == property) kept = true;
  };
  int r = sd_bus_message_enter_container(message, 'a', "{sv}");
  const char* property = nullptr;
  // Each entry is entered, its name is noted and its value is skipped.
  while (r >= 0 && (r = sd_bus_message_enter_container(message, 'e', "sv")) > 0) {
    if ((r = sd_bus_message_read(message, "s", &property)) < 0) break;
    note(property);
    if ((r = sd_bus_message_skip(message, "v")) >= 0) r = sd_bus_message_exit_container(message);
  }
  if (r >= 0) r = sd_bus_message_exit_container(message);
  if (r >= 0) r = sd_bus_message_enter_container(message, 'a', "s");
  while (r >= 0 && (r = sd_bus_message_read(message, "s", &property)) > 0) note(property);
  // A signal that cannot be read is taken as a change: fetching again costs one call.
  if (!kept && r >= 0) return 0;
  // Only the control whose object path sent the signal is marked, and the next Fresh refetches it.
  const char* path = sd_bus_message_get_path(message);
  for (RemoteControl& control : client->controls_)
    if (path != nullptr && control.path == path) control.stale = true;
  return 0;
}

// NameHasOwner is asked only while presence is unknown; a value set by the name-change signal or
// by an earlier answer is used as it stands. A failed question leaves presence unknown and reports
// the daemon as absent.
bool DaemonClient::DaemonOnBus() {
  if (!Connect()) return false;
  Pump();
  if (bus_ == nullptr) return false;
  if (!daemonOnBus_) {
    core::bus::BusError error;
    core::bus::BusMessage reply;
    int owned = 0;
    int r = sd_bus_call_method(bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "NameHasOwner", error.Get(),
                               core::bus::Out(reply), "s", bus::kServiceName);
    if (r >= 0) r = sd_bus_message_read(reply.get(), "b", &owned);
    if (r < 0) return false;
    daemonOnBus_ = owned != 0;
  }
  return *daemonOnBus_;
}

// CanChange answers with a string. Only "no" means NotAllowed; any other answer counts as
// Changeable.
Availability DaemonClient::AskAvailability() {
  if (!DaemonOnBus()) return Availability::NotRunning;
  core::bus::BusError error;
  core::bus::BusMessage reply;
  const char* answer = nullptr;
  int r = sd_bus_call_method(bus_.get(), bus::kServiceName, bus::kRootPath, bus::kManagerInterface,
                             "CanChange", error.Get(), core::bus::Out(reply), "");
  if (r >= 0) r = sd_bus_message_read(reply.get(), "s", &answer);
  if (r < 0) {
    if (error.Is(SD_BUS_ERROR_SERVICE_UNKNOWN) || error.Is(SD_BUS_ERROR_NAME_HAS_NO_OWNER))
      return Availability::NotRunning;
    // A daemon that cannot say in advance still decides each change itself.
    return Availability::Changeable;
  }
  return std::strcmp(answer, "no") == 0 ? Availability::NotAllowed : Availability::Changeable;
}

Availability DaemonClient::CurrentAvailability() {
  std::lock_guard guard(lock_);
  if (!Connect()) return Availability::NotRunning;
  Pump();
  // The answer is kept until a name change, a reconnection or a refusal handled in RefusalText
  // clears it.
  if (!availability_) availability_ = AskAvailability();
  return *availability_;
}

// Walks the a{oa{sa{sv}}} answer of GetManagedObjects. Objects whose path is outside the control
// prefix, and interfaces other than the control interface, are skipped.
void DaemonClient::RefreshList() {
  if (!listStale_ || !DaemonOnBus()) return;
  // Every control with all its settings in one call.
  core::bus::BusError error;
  core::bus::BusMessage reply;
  int r = sd_bus_call_method(bus_.get(), bus::kServiceName, bus::kRootPath,
                             "org.freedesktop.DBus.ObjectManager", "GetManagedObjects", error.Get(),
                             core::bus::Out(reply), "");
  if (r < 0) return;  // the last controls known stay
  sd_bus_message* objects = reply.get();
  std::vector<RemoteControl> listed;
  r = sd_bus_message_enter_container(objects, 'a', "{oa{sa{sv}}}");
  while (r >= 0 && (r = sd_bus_message_enter_container(objects, 'e', "oa{sa{sv}}")) > 0) {
    const char* path = nullptr;
    char* identity = nullptr;
    r = sd_bus_message_read(objects, "o", &path);
    if (r >= 0 && sd_bus_path_decode(path, bus::kControlPrefix, &identity) > 0) {
      // sd_bus_path_decode returns a string allocated with malloc, which is freed once it has been
      // copied into the control.
      RemoteControl control{identity, path, {}, {}, {}, false};
      std::free(identity);
      r = sd_bus_message_enter_container(objects, 'a', "{sa{sv}}");
      while (r >= 0 && (r = sd_bus_message_enter_container(objects, 'e', "sa{sv}")) > 0) {
        const char* interface = nullptr;
        r = sd_bus_message_read(objects, "s", &interface);
        if (r >= 0 && std::strcmp(interface, bus::kControlInterface) == 0) {
          // A single control that cannot be understood stops the walk with -EBADMSG, so the old
          // list stays in place instead of a partial one replacing it.
          r = ReadControl(objects, control) ? 1 : -EBADMSG;
          if (r >= 0) listed.push_back(std::move(control));
        } else if (r >= 0) {
          r = sd_bus_message_skip(objects, "a{sv}");
        }
        if (r >= 0) r = sd_bus_message_exit_container(objects);
      }
      if (r >= 0) r = sd_bus_message_exit_container(objects);
    } else if (r >= 0) {
      r = sd_bus_message_skip(objects, "a{sa{sv}}");
    }
    if (r >= 0) r = sd_bus_message_exit_container(objects);
  }
  if (r < 0) return;
  // Controls are ordered by role, then by the natural order of their identities; stable_sort keeps
  // the daemon's order for ties.
  std::stable_sort(listed.begin(), listed.end(),
                   [](const RemoteControl& a, const RemoteControl& b) {
                     if (a.role != b.role) return a.role < b.role;
                     return core::NaturallyBefore(a.identity, b.identity);
                   });
  controls_ = std::move(listed);
  listStale_ = false;
}

// On failure the control keeps its last values and stays stale, so the next look tries again.
bool DaemonClient::Fetch(RemoteControl& control) {
  core::bus::BusError error;
  core::bus::BusMessage reply;
  int r = sd_bus_call_method(bus_.get(), bus::kServiceName, control.path.c_str(),
                             "org.freedesktop.DBus.Properties", "GetAll", error.Get(),
                             core::bus::Out(reply), "s", bus::kControlInterface);
  return r >= 0 && ReadControl(reply.get(), control);
}

bool DaemonClient::ReadControl(sd_bus_message* properties, RemoteControl& control) {
  // Works on a copy, so a reply that fails partway leaves the cached control untouched. Weights
  // and profiles are cleared so that values the reply leaves out are not carried over from the old
  // ones.
  RemoteControl fetched = control;
  fetched.state.weights.fill(0);
  fetched.profiles = {};
  int r = sd_bus_message_enter_container(properties, 'a', "{sv}");
  while (r >= 0 && (r = sd_bus_message_enter_container(properties, 'e', "sv")) > 0) {
    const char* name = nullptr;
    r = sd_bus_message_read(properties, "s", &name);
    if (r >= 0) r = ReadProperty(properties, name, fetched.state, fetched.role, fetched.profiles);
    if (r >= 0) r = sd_bus_message_exit_container(properties);
  }
  if (r >= 0) r = sd_bus_message_exit_container(properties);
  if (r < 0) return false;
  // Every profile needs a curve; a daemon that sent none for one is not understood.
  for (const FanCurve& curve : fetched.profiles)
    if (curve.empty()) return false;
  // The user curve is taken from the user profile in the reply.
  fetched.state.userCurve = fetched.profiles[kUserProfile];
  fetched.stale = false;
  control = std::move(fetched);
  return true;
}

core::Expected<DaemonClient::RemoteControl*> DaemonClient::Fresh(std::size_t index) {
  Connect();
  Pump();
  RefreshList();
  // With seven controls, index 9 gives "no control 9 (0..6)"; with no controls, the not-running
  // text is given.
  if (index >= controls_.size())
    return core::Failure{controls_.empty() ? std::string(kNotRunningText)
                                           : "no control " + std::to_string(index) + " (0.." +
                                                 std::to_string(controls_.size() - 1) + ")"};
  RemoteControl& control = controls_[index];
  // When the daemon cannot be asked, the last settings known are what there is.
  if (control.stale && bus_ != nullptr && daemonOnBus_.value_or(false)) Fetch(control);
  return &control;
}

std::size_t DaemonClient::ControlCount() {
  std::lock_guard guard(lock_);
  Connect();
  Pump();
  RefreshList();
  return controls_.size();
}

core::Expected<ControlState> DaemonClient::Control(std::size_t index) {
  std::lock_guard guard(lock_);
  auto control = Fresh(index);
  if (!control) return core::Failure{control.Error()};
  return Viewed(*control.Value()).state;
}

core::Expected<ControlRole> DaemonClient::Role(std::size_t index) {
  std::lock_guard guard(lock_);
  auto control = Fresh(index);
  if (!control) return core::Failure{control.Error()};
  return control.Value()->role;
}

core::Expected<FanCurve> DaemonClient::ProfileCurve(std::size_t index, std::size_t profile) {
  std::lock_guard guard(lock_);
  auto control = Fresh(index);
  if (!control) return core::Failure{control.Error()};
  if (profile >= kProfileCount)
    return core::Failure{"no profile " + std::to_string(profile) + " (0..4)"};
  return Viewed(*control.Value()).profiles[profile];
}

// Evaluated on Viewed, so a held curve shows in the duty before ApplyProfile sends it.
// activeProfile was clamped when it was read, so the index is in range.
core::Expected<int> DaemonClient::CalculatedDuty(std::size_t index, int temperature) {
  std::lock_guard guard(lock_);
  auto control = Fresh(index);
  if (!control) return core::Failure{control.Error()};
  const RemoteControl remote = Viewed(*control.Value());
  // The daemon's rule, on the curves it sent: its active profile, minimal duty and fan stop.
  return EvaluateCurve(remote.profiles[remote.state.activeProfile], temperature,
                       remote.state.minimalDuty,
                       remote.state.ecFanStop ? FanStop::On : FanStop::Off);
}

// Besides building the message, refusals reset caches. Authorization errors clear the
// availability, and errors that mean the daemon is gone clear its presence as well, so the next
// look asks again.
std::string DaemonClient::RefusalText(const sd_bus_error& error) {
  const std::string cause = error.message != nullptr ? error.message : "no reason given";
  if (Named(error, bus::kNotAuthorizedError) || Named(error, SD_BUS_ERROR_ACCESS_DENIED) ||
      Named(error, SD_BUS_ERROR_INTERACTIVE_AUTHORIZATION_REQUIRED)) {
    availability_.reset();  // the authority may have changed its mind
    return std::string(kNotAllowedText) + " (" + cause + ")";
  }
  if (Named(error, SD_BUS_ERROR_SERVICE_UNKNOWN) || Named(error, SD_BUS_ERROR_NAME_HAS_NO_OWNER) ||
      Named(error, SD_BUS_ERROR_NO_REPLY) || Named(error, SD_BUS_ERROR_DISCONNECTED)) {
    daemonOnBus_.reset();
    availability_.reset();
    return kNotRunningText;
  }
  return kRefusedText + cause;
}

// Sends one method call to the control's object; append adds the arguments and is given the
// control's identity.
core::Status DaemonClient::Change(std::size_t index, const char* method, const Appender& append) {
  std::lock_guard guard(lock_);
  if (!Connect()) return core::Failure{kNotRunningText};
  Pump();
  RefreshList();
  if (index >= controls_.size())
    return core::Failure{controls_.empty() ? std::string(kNotRunningText)
                                           : "no control " + std::to_string(index)};
  RemoteControl& control = controls_[index];
  core::bus::BusMessage call;
  core::bus::BusMessage reply;
  core::bus::BusError error;
  int r = sd_bus_message_new_method_call(bus_.get(), core::bus::Out(call), bus::kServiceName,
                                         control.path.c_str(), bus::kControlInterface, method);
  // A polkit agent may ask the user for a password.
  if (r >= 0) r = sd_bus_message_set_allow_interactive_authorization(call.get(), 1);
  if (r >= 0) r = append(call.get(), control.identity);
  if (r < 0)
    return core::Failure{std::string("cannot ask the fan control service: ") + std::strerror(-r)};
  // Uses kChangeTimeout instead of the shorter read timeout set in Connect.
  r = sd_bus_call(bus_.get(), call.get(), kChangeTimeout, error.Get(), core::bus::Out(reply));
  if (r < 0) {
    // An error that sd-bus left empty is filled in from the errno result, so RefusalText has a
    // name and a message to classify.
    if (!error.IsSet()) sd_bus_error_set_errno(error.Get(), r);
    return core::Failure{RefusalText(*error)};
  }
  // What the daemon holds now is read on the next look, whatever the signal's timing.
  control.stale = true;
  return core::Done{};
}

// Overlays a control's held changes on a copy; the cached control stays as the daemon last
// reported it.
DaemonClient::RemoteControl DaemonClient::Viewed(const RemoteControl& control) const {
  RemoteControl viewed = control;
  auto held = held_.find(control.identity);
  if (held == held_.end()) return viewed;
  const HeldChanges& changes = held->second;
  if (changes.userCurve) {
    viewed.profiles[kUserProfile] = *changes.userCurve;
    viewed.state.userCurve = *changes.userCurve;
  }
  if (changes.weights) viewed.state.weights = *changes.weights;
  if (changes.ecMode) viewed.state.ecMode = *changes.ecMode;
  if (changes.ecFanStop) viewed.state.ecFanStop = *changes.ecFanStop;
  return viewed;
}

// put works on a copy of what is held, and that copy replaces the held changes only when put
// accepts. A refusal drops everything held for that control.
core::Status DaemonClient::Hold(
    std::size_t index, const std::function<std::optional<std::string>(HeldChanges&)>& put) {
  std::lock_guard guard(lock_);
  if (!DaemonOnBus()) return core::Failure{kNotRunningText};
  RefreshList();
  if (index >= controls_.size())
    return core::Failure{controls_.empty() ? std::string(kNotRunningText)
                                           : "no control " + std::to_string(index)};
  // Held changes are keyed by identity, not by index, so they stay with their control when the
  // list is sorted again.
  const std::string& identity = controls_[index].identity;
  HeldChanges changes = held_[identity];
  if (std::optional<std::string> refusal = put(changes)) {
    // The Apply stops here: nothing it handed over is sent.
    held_.erase(identity);
    return core::Failure{kRefusedText + *refusal};
  }
  held_[identity] = std::move(changes);
  return core::Done{};
}

void DaemonClient::DropHeld(std::size_t index) {
  std::lock_guard guard(lock_);
  if (index < controls_.size()) held_.erase(controls_[index].identity);
}

// Appends the arguments in this order: the profile as u, the held user curve or an empty one, the
// weights array, then ec mode and fan stop as two i values, each kKeep when nothing is held. For
// example, holding only a fan stop of true gives -1 and 1.
int DaemonClient::AppendHeld(sd_bus_message* message, std::size_t profile,
                             const HeldChanges& held) {
  int r = sd_bus_message_append(message, "u", static_cast<std::uint32_t>(profile));
  if (r >= 0)
    r = core::bus::AppendCurve(message, core::bus::ToWire(held.userCurve.value_or(FanCurve{})));
  std::array<std::uint32_t, kTemperatureSources> slots{};
  if (held.weights) std::copy(held.weights->begin(), held.weights->end(), slots.begin());
  // An empty array keeps the daemon's weights.
  if (r >= 0)
    r = sd_bus_message_append_array(message, 'u', slots.data(),
                                    held.weights ? slots.size() * sizeof(std::uint32_t) : 0);
  const int fanStop = held.ecFanStop ? (*held.ecFanStop ? 1 : 0) : kKeep;
  if (r >= 0) r = sd_bus_message_append(message, "ii", held.ecMode.value_or(kKeep), fanStop);
  return r;
}

// Checked before any bus call, and sent at once instead of being held.
core::Status DaemonClient::SetDisplayName(std::size_t index, std::string name) {
  if (name.size() > kLongestDisplayName)
    return core::Failure{"a name may be at most 256 bytes long"};
  return Change(index, "SetDisplayName", [&name](sd_bus_message* message, const std::string&) {
    return sd_bus_message_append(message, "s", name.c_str());
  });
}

core::Status DaemonClient::SaveUserCurve(std::size_t index, FanCurve curve) {
  return Hold(index, [&curve](HeldChanges& held) -> std::optional<std::string> {
    // Held as the daemon will store it, so what is read back is what it will run.
    core::Expected<FanCurve> checked = core::fan::CheckedUserCurve(std::move(curve));
    if (!checked) return checked.Error();
    held.userCurve = std::move(checked.Value());
    return std::nullopt;
  });
}

// The weights are held as given once CheckWeights passes them.
core::Status DaemonClient::SaveWeights(std::size_t index, const ThermalWeights& weights) {
  return Hold(index, [&weights](HeldChanges& held) -> std::optional<std::string> {
    if (core::Status checked = core::fan::CheckWeights(weights); !checked) return checked.Error();
    held.weights = weights;
    return std::nullopt;
  });
}

core::Status DaemonClient::ApplyProfile(std::size_t index, std::size_t profile) {
  if (profile >= kProfileCount) {
    // An out-of-range profile also discards whatever was held for the control.
    DropHeld(index);
    return core::Failure{"no profile " + std::to_string(profile) + " (0..4)"};
  }
  // The lambda runs inside Change, under lock_, and only once the call message exists.
  core::Status sent = Change(
      index, "ApplyProfile", [this, profile](sd_bus_message* message, const std::string& identity) {
        // Taken out before the call: refused or not, it is not sent twice.
        const HeldChanges held = held_.count(identity) ? held_[identity] : HeldChanges{};
        held_.erase(identity);
        return AppendHeld(message, profile, held);
      });
  // An Apply that did not reach the daemon takes what it held with it.
  if (!sent) DropHeld(index);
  return sent;
}

// Held in the form CheckedEcMode returns. A rejected mode drops everything held for the control,
// as Hold does for any refusal.
core::Status DaemonClient::SetEcMode(std::size_t index, int mode) {
  return Hold(index, [mode](HeldChanges& held) -> std::optional<std::string> {
    core::Expected<int> checked = core::fan::CheckedEcMode(mode);
    if (!checked) return checked.Error();
    held.ecMode = checked.Value();
    return std::nullopt;
  });
}

// Any value is accepted and held until the next ApplyProfile.
core::Status DaemonClient::SetEcFanStop(std::size_t index, bool stop) {
  return Hold(index, [stop](HeldChanges& held) -> std::optional<std::string> {
    held.ecFanStop = stop;
    return std::nullopt;
  });
}

}  // namespace fancontrol
