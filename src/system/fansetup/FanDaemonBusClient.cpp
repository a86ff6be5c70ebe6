/*
 * Implements the daemon calls over the system D-Bus with sd-bus. Each method call goes through
 * Call. Call first runs Connect, which opens the bus lazily, at most once a second, and installs
 * three signal matches. It then runs Pump, which dispatches what has arrived so the match handlers
 * can append to events_ or notice a broken bus, and finally makes one blocking method call whose
 * reply a reader parses. Reads use the bus's default timeout, while changes allow interactive
 * authorization and wait longer. While setupStartedHere_ is set after StartSetup, a daemon or bus
 * that goes away ends the run with a SetupFinished made here, which TakeSetupEvents hands out
 * along with the daemon's own events.
 */
#include "system/fansetup/FanDaemonBusClient.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/bus/BusNames.h"

namespace fansetup {
namespace {

namespace bus = kelvaned::bus;

// The texts below reach the user as they stand through FailureText and Call, except
// kDaemonLeftText, which becomes the reason of a SetupFinished.
constexpr const char* kNotRunningText =
    "The fan control service is not running: sudo systemctl enable --now kelvaned";
constexpr const char* kNotAllowedText = "You are not allowed to change fans on this machine";
constexpr const char* kRefusedText = "The fan control service refused: ";
constexpr const char* kTooOldText =
    "The fan control service does not offer this; update kelvaned to the window's version";
constexpr const char* kNotUnderstoodText = "The fan control service's answer was not understood";
constexpr const char* kDaemonLeftText = "the fan control service stopped";
// sd-bus timeouts are in microseconds: 5 seconds here, and 300 seconds for changes.
constexpr std::uint64_t kReadTimeout = 5ull * 1000 * 1000;
// A password dialog may take as long as the user takes (the daemon waits as long).
constexpr std::uint64_t kChangeTimeout = 300ull * 1000 * 1000;
// The least time between two connection attempts, so a missing bus is not retried on every call.
constexpr auto kReconnectPause = std::chrono::seconds(1);

// An error with no name set never matches.
bool Named(const sd_bus_error& error, const char* name) {
  return error.name != nullptr && std::strcmp(error.name, name) == 0;
}

// --- readers of the daemon's answers; each returns a negative errno on an answer of another
// shape, which the caller turns into "not understood".

int ReadStrings(sd_bus_message* message, std::vector<std::string>& strings) {
  // sd_bus_message_read returns 0 at the array's end, which stops the loop with r at 0, so the
  // container is still exited normally.
  int r = sd_bus_message_enter_container(message, 'a', "s");
  const char* text = nullptr;
  while (r >= 0 && (r = sd_bus_message_read(message, "s", &text)) > 0) strings.emplace_back(text);
  if (r >= 0) r = sd_bus_message_exit_container(message);
  return r;
}

// Each record holds control, state, fan list, stop and start duty, maximum rpm, header, purpose
// and purpose source. The nested fan array is read by ReadStrings between the two flat reads, and
// the rpm goes straight into the record.
int ReadFanSetup(sd_bus_message* message, std::vector<ControlSetup>& setups) {
  int r = sd_bus_message_enter_container(message, 'a', "(ssasuudsss)");
  while (r >= 0 && (r = sd_bus_message_enter_container(message, 'r', "ssasuudsss")) > 0) {
    ControlSetup setup;
    const char* control = nullptr;
    const char* state = nullptr;
    const char* header = nullptr;
    const char* purpose = nullptr;
    const char* source = nullptr;
    std::uint32_t stop = 0;
    std::uint32_t start = 0;
    r = sd_bus_message_read(message, "ss", &control, &state);
    if (r >= 0) r = ReadStrings(message, setup.fans);
    if (r >= 0)
      r = sd_bus_message_read(message, "uudsss", &stop, &start, &setup.maxRpm, &header, &purpose,
                              &source);
    // On a read error the record is not exited. The negative r also stops the outer loop and skips
    // the final exit, so the error goes back as it is.
    if (r < 0) break;
    const std::optional<SetupState> knownState = ParseSetupState(state);
    const std::optional<FanPurpose> knownPurpose = ParsePurpose(purpose);
    // An unknown state or purpose word, or a duty above 100 percent, makes the whole answer "not
    // understood" instead of dropping one record.
    if (!knownState || !knownPurpose || stop > 100 || start > 100) return -EBADMSG;
    setup.control = control;
    setup.state = *knownState;
    setup.stopDuty = stop;
    setup.startDuty = start;
    setup.header = header;
    setup.purpose = *knownPurpose;
    // Any source word other than "user" counts as the rule table's choice.
    setup.purposeFromUser = std::strcmp(source, "user") == 0;
    setups.push_back(std::move(setup));
    r = sd_bus_message_exit_container(message);
  }
  if (r >= 0) r = sd_bus_message_exit_container(message);
  return r;
}

int ReadControls(sd_bus_message* message, std::vector<DaemonControl>& controls) {
  // Every field is read so that the message moves past it, though only the identity, the two names
  // and the owned flag are kept.
  int r = sd_bus_message_enter_container(message, 'a', "(sssuudbbb)");
  while (r >= 0 && (r = sd_bus_message_enter_container(message, 'r', "sssuudbbb")) > 0) {
    const char* identity = nullptr;
    const char* name = nullptr;
    const char* displayName = nullptr;
    std::uint32_t profile = 0;
    std::uint32_t duty = 0;
    double rpm = 0;
    // D-Bus booleans are read into int, as sd-bus requires.
    int stalled = 0;
    int lost = 0;
    int owned = 0;
    r = sd_bus_message_read(message, "sssuudbbb", &identity, &name, &displayName, &profile, &duty,
                            &rpm, &stalled, &lost, &owned);
    if (r < 0) break;
    controls.push_back({identity, name, displayName, owned != 0});
    r = sd_bus_message_exit_container(message);
  }
  if (r >= 0) r = sd_bus_message_exit_container(message);
  return r;
}

int ReadFindings(sd_bus_message* message, std::vector<DoctorFinding>& findings) {
  int r = sd_bus_message_enter_container(message, 'a', "(sss)");
  const char* subject = nullptr;
  const char* problem = nullptr;
  const char* remedy = nullptr;
  // Each struct is read in one call, and the loop ends when the array is used up, when read
  // returns 0.
  while (r >= 0 && (r = sd_bus_message_read(message, "(sss)", &subject, &problem, &remedy)) > 0)
    findings.push_back({subject, problem, remedy});
  if (r >= 0) r = sd_bus_message_exit_container(message);
  return r;
}

int ReadCalibration(sd_bus_message* message, std::vector<CalibrationPoint>& table) {
  // Properties.Get answers with a variant, so the array sits inside a 'v' container, and both
  // containers are exited at the end.
  int r = sd_bus_message_enter_container(message, 'v', "a(ud)");
  if (r >= 0) r = sd_bus_message_enter_container(message, 'a', "(ud)");
  CalibrationPoint point;
  while (r >= 0 && (r = sd_bus_message_read(message, "(ud)", &point.percent, &point.rpm)) > 0) {
    // A point with a duty above 100, a non-finite rpm or a negative rpm rejects the whole table.
    if (point.percent > 100 || !std::isfinite(point.rpm) || point.rpm < 0) return -EBADMSG;
    table.push_back(point);
  }
  if (r >= 0) r = sd_bus_message_exit_container(message);
  if (r >= 0) r = sd_bus_message_exit_container(message);
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// the connection

bool FanDaemonBusClient::Connect() {
  // When already connected there is nothing to do, and no pause applies.
  if (bus_ != nullptr) return true;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextConnect_) return false;
  // The pause starts before the attempt, so a failing open or a failing match install also waits a
  // second before the next try.
  nextConnect_ = now + kReconnectPause;
  if (sd_bus_open_system(core::bus::Out(bus_)) < 0) return false;
  // Calls made with a timeout of 0 use this default, which is how reads get their 5 seconds.
  sd_bus_set_method_call_timeout(bus_.get(), kReadTimeout);
  // This match covers NameOwnerChanged for the service name only, so OnNameOwnerChanged sees just
  // the daemon's own comings and goings.
  const std::string owner = std::string("type='signal',sender='org.freedesktop.DBus',") +
                            "path='/org/freedesktop/DBus',interface='org.freedesktop.DBus'," +
                            "member='NameOwnerChanged',arg0='" + bus::kServiceName + "'";
  // Builds a match for a signal the daemon sends from its root object on the manager interface.
  auto setupSignal = [](const char* member) {
    return std::string("type='signal',sender='") + bus::kServiceName + "',path='" + bus::kRootPath +
           "',interface='" + bus::kManagerInterface + "',member='" + member + "'";
  };
  const std::string progress = setupSignal("SetupProgress");
  const std::string finished = setupSignal("SetupFinished");
  for (auto [rule, handler] :
       {std::pair{&owner, &OnNameOwnerChanged}, std::pair{&progress, &OnSetupProgress},
        std::pair{&finished, &OnSetupFinished}}) {
    core::bus::BusSlot slot;
    // Installed before going on: an install still waiting for its answer when the window next
    // asks (the client is used now and then, not every tick) would time out and take the
    // connection with it.
    if (sd_bus_add_match(bus_.get(), core::bus::Out(slot), rule->c_str(), handler, this) < 0) {
      // Drops the slots already installed together with the bus, so a half-set connection is never
      // kept.
      Disconnect();
      return false;
    }
    slots_.push_back(std::move(slot));
  }
  return true;
}

void FanDaemonBusClient::Disconnect() {
  // The slots go before the bus they are attached to.
  slots_.clear();
  bus_.reset();
}

void FanDaemonBusClient::Pump() {
  if (bus_ == nullptr) return;
  int r = 0;
  // Dispatches until nothing is left; each dispatched signal may run one of the On handlers, which
  // append to events_.
  while ((r = sd_bus_process(bus_.get(), nullptr)) > 0) {
  }
  // Zero means the queue is empty; only a negative result means the connection broke.
  if (r >= 0) return;
  // The bus itself went away, and with it any setup this client had asked for.
  Disconnect();
  // The SetupFinished made here comes only for a run this client started, and only once, since the
  // flag is cleared.
  if (setupStartedHere_) {
    setupStartedHere_ = false;
    events_.push_back(SetupFinished{false, kDaemonLeftText});
  }
}

int FanDaemonBusClient::OnNameOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error*) {
  auto* client = static_cast<FanDaemonBusClient*>(userdata);
  const char* name = nullptr;
  const char* before = nullptr;
  const char* after = nullptr;
  // A signal of another shape is ignored.
  if (sd_bus_message_read(message, "sss", &name, &before, &after) < 0) return 0;
  // An empty old owner means the name just gained an owner, so the daemon is starting. Any other
  // change means the owner it had is gone.
  if (std::strcmp(name, bus::kServiceName) != 0 || *before == '\0') return 0;
  // A daemon that stopped took its setup with it (and gave every output back).
  if (client->setupStartedHere_) {
    client->setupStartedHere_ = false;
    client->events_.push_back(SetupFinished{false, kDaemonLeftText});
  }
  return 0;
}

int FanDaemonBusClient::OnSetupProgress(sd_bus_message* message, void* userdata, sd_bus_error*) {
  auto* client = static_cast<FanDaemonBusClient*>(userdata);
  const char* control = nullptr;
  std::uint32_t percent = 0;
  const char* step = nullptr;
  if (sd_bus_message_read(message, "sus", &control, &percent, &step) < 0) return 0;
  // The percent is clamped to 100, so a larger value from the daemon reaches the window as 100.
  client->events_.push_back(SetupProgress{control, std::min(percent, 100u), step});
  return 0;
}

int FanDaemonBusClient::OnSetupFinished(sd_bus_message* message, void* userdata, sd_bus_error*) {
  auto* client = static_cast<FanDaemonBusClient*>(userdata);
  int completed = 0;
  const char* reason = nullptr;
  if (sd_bus_message_read(message, "bs", &completed, &reason) < 0) return 0;
  // Any finished signal ends this client's claim on the run, so a later loss of the daemon adds no
  // second end.
  client->setupStartedHere_ = false;
  client->events_.push_back(SetupFinished{completed != 0, reason});
  return 0;
}

// ---------------------------------------------------------------------------------------------
// calls

std::string FanDaemonBusClient::ControlPath(const std::string& control) {
  char* path = nullptr;
  // The identity is escaped into an object path under the control prefix. On failure the empty
  // path makes Call refuse with "no such fan output".
  if (sd_bus_path_encode(bus::kControlPrefix, control.c_str(), &path) < 0) return {};
  std::string encoded(path);
  // sd_bus_path_encode allocates with malloc, so the text is copied and the original freed.
  std::free(path);
  return encoded;
}

std::string FanDaemonBusClient::FailureText(const sd_bus_error& error, int r) {
  // The cause is the bus error's message, or the errno text when no message was set.
  const std::string cause =
      error.message != nullptr ? error.message : std::string(std::strerror(-r));
  // Authorization errors are reported as "not allowed", with the cause attached.
  if (Named(error, bus::kNotAuthorizedError) || Named(error, SD_BUS_ERROR_ACCESS_DENIED) ||
      Named(error, SD_BUS_ERROR_INTERACTIVE_AUTHORIZATION_REQUIRED))
    return std::string(kNotAllowedText) + " (" + cause + ")";
  // A method, interface or property the daemon does not have means its version lacks the call.
  if (Named(error, SD_BUS_ERROR_UNKNOWN_METHOD) || Named(error, SD_BUS_ERROR_UNKNOWN_INTERFACE) ||
      Named(error, SD_BUS_ERROR_UNKNOWN_PROPERTY))
    return kTooOldText;
  if (Named(error, bus::kRefusedError) || Named(error, SD_BUS_ERROR_INVALID_ARGS) ||
      Named(error, SD_BUS_ERROR_UNKNOWN_OBJECT))
    return kRefusedText + cause;
  // A missing reply is shown as a refusal with its cause, not as a missing daemon.
  if (Named(error, SD_BUS_ERROR_NO_REPLY)) return kRefusedText + cause;
  // The bus or the daemon is gone (no owner, disconnected, a bus that broke off).
  return kNotRunningText;
}

core::Status FanDaemonBusClient::Call(const std::string& path, const char* interface,
                                      const char* method, const Appender& append,
                                      const Reader& read, bool change) {
  // Connect may be inside its pause, which also reads as "not running".
  if (!Connect()) return core::Failure{kNotRunningText};
  // Pumping first delivers pending signals and notices a broken bus, which resets bus_ and is
  // caught just below.
  Pump();
  if (bus_ == nullptr) return core::Failure{kNotRunningText};
  if (path.empty()) return core::Failure{std::string(kRefusedText) + "no such fan output"};
  core::bus::BusMessage call;
  core::bus::BusMessage reply;
  core::bus::BusError error;
  int r = sd_bus_message_new_method_call(bus_.get(), core::bus::Out(call), bus::kServiceName,
                                         path.c_str(), interface, method);
  // Only changes let the bus ask the user for authorization, and that is why they get the long
  // timeout.
  if (r >= 0 && change) r = sd_bus_message_set_allow_interactive_authorization(call.get(), 1);
  if (r >= 0 && append) r = append(call.get());
  // Building the call failed locally, so the errno text is shown.
  if (r < 0) return core::Failure{std::string(kRefusedText) + std::strerror(-r)};
  // A timeout of 0 selects the default set in Connect.
  r = sd_bus_call(bus_.get(), call.get(), change ? kChangeTimeout : 0, error.Get(),
                  core::bus::Out(reply));
  if (r < 0) return core::Failure{FailureText(*error, r)};
  // An answer of another shape than the one asked for.
  if (read && read(reply.get()) < 0) return core::Failure{kNotUnderstoodText};
  // A reader that returned a result of 0 or more has filled its output.
  return core::Done{};
}

core::Status FanDaemonBusClient::Read(const char* method, const Reader& read) {
  return Call(bus::kRootPath, bus::kManagerInterface, method, nullptr, read, false);
}

core::Status FanDaemonBusClient::Change(const std::string& path, const char* interface,
                                        const char* method, const Appender& append) {
  return Call(path, interface, method, append, nullptr, true);
}

bool FanDaemonBusClient::Reachable() {
  if (!Connect()) return false;
  Pump();
  if (bus_ == nullptr) return false;
  core::bus::BusError error;
  core::bus::BusMessage reply;
  int owned = 0;
  // Asks the bus driver whether the service name has an owner, so a working bus without the daemon
  // gives false.
  int r = sd_bus_call_method(bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus", "NameHasOwner", error.Get(),
                             core::bus::Out(reply), "s", bus::kServiceName);
  if (r >= 0) r = sd_bus_message_read(reply.get(), "b", &owned);
  // A failure of the question itself also reads as unreachable.
  return r >= 0 && owned != 0;
}

core::Expected<std::vector<ControlSetup>> FanDaemonBusClient::ListFanSetup() {
  std::vector<ControlSetup> setups;
  // The reader fills `setups` in place; on failure the partly filled vector is dropped.
  const core::Status read =
      Read("ListFanSetup", [&](sd_bus_message* reply) { return ReadFanSetup(reply, setups); });
  if (!read) return core::Failure{read.Error()};
  return setups;
}

core::Expected<std::vector<DaemonControl>> FanDaemonBusClient::ListControls() {
  std::vector<DaemonControl> controls;
  const core::Status read =
      Read("ListControls", [&](sd_bus_message* reply) { return ReadControls(reply, controls); });
  if (!read) return core::Failure{read.Error()};
  return controls;
}

core::Expected<std::vector<DoctorFinding>> FanDaemonBusClient::Diagnose() {
  std::vector<DoctorFinding> findings;
  const core::Status read =
      Read("Diagnose", [&](sd_bus_message* reply) { return ReadFindings(reply, findings); });
  if (!read) return core::Failure{read.Error()};
  return findings;
}

core::Expected<bool> FanDaemonBusClient::SetupRunning() {
  int running = 0;
  // SetupRunning is a property, so it is read through the standard Properties.Get on the root
  // object.
  const core::Status read = Call(
      bus::kRootPath, "org.freedesktop.DBus.Properties", "Get",
      [](sd_bus_message* call) {
        return sd_bus_message_append(call, "ss", bus::kManagerInterface, "SetupRunning");
      },
      [&](sd_bus_message* reply) { return sd_bus_message_read(reply, "v", "b", &running); }, false);
  if (!read) return core::Failure{read.Error()};
  return running != 0;
}

core::Expected<std::vector<CalibrationPoint>> FanDaemonBusClient::Calibration(
    const std::string& control) {
  std::vector<CalibrationPoint> table;
  // An identity that cannot be encoded gives an empty path and so a refusal.
  const core::Status read = Call(
      ControlPath(control), "org.freedesktop.DBus.Properties", "Get",
      [](sd_bus_message* call) {
        return sd_bus_message_append(call, "ss", bus::kControlInterface, "Calibration");
      },
      [&](sd_bus_message* reply) { return ReadCalibration(reply, table); }, false);
  if (!read) return core::Failure{read.Error()};
  return table;
}

core::Status FanDaemonBusClient::StartSetup(const std::vector<std::string>& controls) {
  core::Status started =
      Change(bus::kRootPath, bus::kManagerInterface, "StartSetup", [&](sd_bus_message* call) {
        // An empty list still sends an empty array, which asks for every output.
        int r = sd_bus_message_open_container(call, 'a', "s");
        for (const std::string& control : controls)
          if (r >= 0) r = sd_bus_message_append(call, "s", control.c_str());
        // The container is closed only when every append succeeded.
        return r >= 0 ? sd_bus_message_close_container(call) : r;
      });
  if (started) {
    // Only this run's signals count from here on.
    events_.clear();
    // From here on, a daemon or bus that goes away ends the run with a SetupFinished made by this
    // client.
    setupStartedHere_ = true;
  }
  return started;
}

core::Status FanDaemonBusClient::CancelSetup() {
  // setupStartedHere_ is left as it is; it stays set until a SetupFinished signal or a loss of the
  // daemon.
  return Change(bus::kRootPath, bus::kManagerInterface, "CancelSetup", nullptr);
}

std::vector<SetupEvent> FanDaemonBusClient::TakeSetupEvents() {
  // Pumping first picks up signals that arrived since the last call; the swap leaves events_ empty
  // for the next batch.
  Pump();
  std::vector<SetupEvent> taken;
  taken.swap(events_);
  return taken;
}

core::Status FanDaemonBusClient::SetPlacement(const std::string& control, const std::string& header,
                                              FanPurpose purpose) {
  return Change(ControlPath(control), bus::kControlInterface, "SetPlacement",
                [&](sd_bus_message* call) {
                  // The header goes as it is, so an empty one clears the placement; the purpose is
                  // sent as its daemon word.
                  return sd_bus_message_append(call, "ss", header.c_str(), PurposeWord(purpose));
                });
}

core::Status FanDaemonBusClient::SetDisplayName(const std::string& control,
                                                const std::string& name) {
  return Change(
      ControlPath(control), bus::kControlInterface, "SetDisplayName",
      [&](sd_bus_message* call) { return sd_bus_message_append(call, "s", name.c_str()); });
}

core::Status FanDaemonBusClient::Identify(const std::string& control) {
  // There are no arguments and no reader: a call the daemon accepts is all that counts.
  return Change(ControlPath(control), bus::kControlInterface, "Identify", nullptr);
}

core::Status FanDaemonBusClient::Release(const std::string& control) {
  return Change(ControlPath(control), bus::kControlInterface, "Release", nullptr);
}

}  // namespace fansetup
