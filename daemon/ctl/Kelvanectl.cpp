/*
 * Parses a kelvanectl command line and carries it out over the system bus against kelvaned. Run
 * hands the words to Dispatch, which strips --json, picks the command, and for most commands opens
 * a Connection, builds a method call with NewCall and sends it with Call or CallSimple. Commands
 * that name a control first list the controls, resolve the name with PickControl, then address the
 * control's object path built from its identity. Failures are thrown as Refusal and caught in Run,
 * which prints the one line and returns 1; setup, timeline and history parsing are handed to their
 * own functions.
 */
#include "Kelvanectl.h"

#include "DoctorReport.h"
#include "HistoryCommand.h"
#include "ShownText.h"
#include "TimelineCommands.h"
#include "core/bus/BusHandles.h"
#include "core/bus/BusNames.h"
#include "core/bus/CurveCodec.h"
#include "SetupCommand.h"

#include <systemd/sd-bus.h>

#include <charconv>
#include <map>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <stdexcept>

namespace kelvanectl {
namespace {

namespace bus = kelvaned::bus;

// Printed to stdout for --help, -h or help, and to stderr when no command word is given at all.
const char* const kUsage =
    "usage: kelvanectl COMMAND [--json]\n"
    "  sensors                      one line each: identity, label, value\n"
    "  controls                     one line each: identity, display name, profile, duty, rpm,\n"
    "                               owned (the daemon drives it) or firmware, alarms\n"
    "  curve CONTROL T:D% T:D% T:D% [T:D%]   set the user curve and make it active\n"
    "  profile CONTROL INDEX        activate profile 0-4 (0 full speed .. 3 performance, 4 user)\n"
    "  name CONTROL TEXT            set the display name\n"
    "  release                      give every output back and stop controlling\n"
    "  release CONTROL              give this output back to the firmware, also after a restart\n"
    "                               (a curve or profile applied to it takes it again)\n"
    "  resume                       control again after release (the owned outputs)\n"
    "  fault KIND TARGET on|off     simulated board: stall, dead-sensor, missing-chip\n"
    "  identify CONTROL             this fan alone at full duty for 3 s, then back\n"
    "  place CONTROL HEADER [ROLE]  the board header the fan is on, and its role: cpu, chassis,\n"
    "                               pump or other (else what the header's name says); \"\" as\n"
    "                               HEADER takes the placement away\n"
    "  doctor                       why a fan cannot be controlled, and what to do\n"
    "  setup [CONTROL...]           pair each output (default: all) with its fans and calibrate\n"
    "                               them, one at a time; Ctrl-C cancels\n"
    "  events [--since 10m|2h|7d]   what the daemon did and saw, oldest first\n"
    "  alerts, alert list           the alert rules and the alerts that last\n"
    "  alert add NAME SENSOR above|below VALUE [for DURATION]\n"
    "                               an alert when the sensor stays past VALUE that long\n"
    "  alert remove NAME            removes a rule added with alert add\n"
    "  history SERIES [--since 2h]  min/avg/max of a sensor's value or a control's duty (%)\n"
    "                               over the last 10m, 2h, 7d... (default 1h)\n"
    "CONTROL is an identity (nct6798-isa-0290/pwm2) or a display name; SERIES is a sensor's or\n"
    "a control's identity, label or display name (a fan's rpm is its fan sensor).\n";

// A failure that ends the command with its one line.
struct Refusal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One row of the ListSensors reply, its fields in the order of the (sssddddb) struct read into it.
struct Sensor {
  std::string identity, label, kind;
  double value, low, high, critical;
  bool alarm;
};

// One row of the ListControls reply in the order of its (sssuudbbb) struct; duty is the raw 0-255
// value, shown as a percent, and name is matched only after displayName when picking a control.
struct Control {
  std::string identity, name, displayName;
  unsigned profile, duty;
  double rpm;
  bool stalled, lostSource, owned;
};

// Why the system bus cannot be reached, in words that say what to do about it.
std::string BusUnreachable(int error) {
  const char* given = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
  // An empty variable counts as unset, so the message then names the default system bus socket.
  const std::string address = given && *given ? given : "unix:path=/run/dbus/system_bus_socket";
  const std::string where = "cannot reach the system bus at " + address + ": ";
  // No socket, or nobody listening on it: the bus daemon is not there.
  if (error == ENOENT || error == ECONNREFUSED)
    return where + "it is not running (start dbus, or point DBUS_SYSTEM_BUS_ADDRESS at the bus)";
  return where + std::strerror(error);
}

// One system bus connection per command; constructing it is where an unreachable bus becomes a
// Refusal, so most commands build it only after their own arguments are checked.
class Connection {
 public:
  Connection() {
    int r = sd_bus_open_system(core::bus::Out(bus_));
    if (r < 0) throw Refusal(BusUnreachable(-r));
  }

  // Sends the call and returns the reply; a bus error becomes a Refusal with its message.
  core::bus::BusMessage Call(const core::bus::BusMessage& call) {
    core::bus::BusError error;
    core::bus::BusMessage reply;
    // A timeout of 0 makes sd-bus use its default call timeout.
    int r = sd_bus_call(bus_.get(), call.get(), 0, error.Get(), core::bus::Out(reply));
    if (r < 0) {
      // The bus error's own message is preferred; without one, the errno text of the return code
      // is used.
      std::string message = error.MessageOr(std::strerror(-r));
      // ServiceUnknown means nothing owns the daemon's bus name, which is reworded as the daemon
      // not running.
      if (error.Is(SD_BUS_ERROR_SERVICE_UNKNOWN))
        message = "kelvaned is not running (no " + std::string(bus::kServiceName) + " on the bus)";
      const char* interface = sd_bus_message_get_interface(call.get());
      // The bus says unknown method or interface: which one depends on what else the path has.
      if ((error.Is(SD_BUS_ERROR_UNKNOWN_INTERFACE) || error.Is(SD_BUS_ERROR_UNKNOWN_METHOD)) &&
          interface != nullptr && std::strcmp(interface, bus::kSimulationInterface) == 0)
        message = "kelvaned runs real chips; only its simulated board (--backend sim) takes faults";
      throw Refusal(message);
    }
    return reply;
  }

  sd_bus* Bus() { return bus_.get(); }

  core::bus::BusMessage NewCall(const std::string& path, const char* interface,
                                const char* member) {
    core::bus::BusMessage call;
    int r = sd_bus_message_new_method_call(bus_.get(), core::bus::Out(call), bus::kServiceName,
                                           path.c_str(), interface, member);
    if (r < 0) throw Refusal(std::string("cannot build the call: ") + std::strerror(-r));
    // A change may need the user's password through polkit.
    sd_bus_message_set_allow_interactive_authorization(call.get(), 1);
    return call;
  }

 private:
  core::bus::BusConnection bus_;
};

// Turns a negative sd-bus return from reading a reply into a Refusal that names the part of the
// reply being read.
void Check(int r, const char* what) {
  if (r < 0) throw Refusal(std::string("malformed answer from kelvaned (") + what + ")");
}

std::vector<Sensor> ListSensors(Connection& connection) {
  const core::bus::BusMessage answer =
      connection.Call(connection.NewCall(bus::kRootPath, bus::kManagerInterface, "ListSensors"));
  sd_bus_message* reply = answer.get();
  std::vector<Sensor> sensors;
  // The reply is one array of structs; each read below takes one struct, returning 0 once the
  // array is used up and a negative code on a malformed entry, which Check after the loop turns
  // into a Refusal.
  Check(sd_bus_message_enter_container(reply, 'a', "(sssddddb)"), "sensors");
  const char *identity, *label, *kind;
  // One Sensor is reused for every row; each field is overwritten by the read or by the copies
  // below before it is pushed.
  Sensor sensor{};
  int alarm = 0;
  int r;
  while ((r = sd_bus_message_read(reply, "(sssddddb)", &identity, &label, &kind, &sensor.value,
                                  &sensor.low, &sensor.high, &sensor.critical, &alarm)) > 0) {
    // The read strings point into the reply message, so they are copied before answer is destroyed
    // at return.
    sensor.identity = identity;
    sensor.label = label;
    sensor.kind = kind;
    sensor.alarm = alarm != 0;
    sensors.push_back(sensor);
  }
  Check(r, "sensors");
  return sensors;
}

std::vector<Control> ListControls(Connection& connection) {
  const core::bus::BusMessage answer =
      connection.Call(connection.NewCall(bus::kRootPath, bus::kManagerInterface, "ListControls"));
  sd_bus_message* reply = answer.get();
  std::vector<Control> controls;
  // Same read loop as ListSensors; the three booleans are read as int and narrowed to bool below.
  Check(sd_bus_message_enter_container(reply, 'a', "(sssuudbbb)"), "controls");
  const char *identity, *name, *displayName;
  Control control{};
  int stalled = 0, lost = 0, owned = 0;
  int r;
  while ((r = sd_bus_message_read(reply, "(sssuudbbb)", &identity, &name, &displayName,
                                  &control.profile, &control.duty, &control.rpm, &stalled, &lost,
                                  &owned)) > 0) {
    control.identity = identity;
    control.name = name;
    control.displayName = displayName;
    control.stalled = stalled != 0;
    control.lostSource = lost != 0;
    control.owned = owned != 0;
    controls.push_back(control);
  }
  Check(r, "controls");
  return controls;
}

// One decimal place and the unit, e.g. 1234.56 with " rpm" gives "1234.6 rpm"; NaN shows as --.
std::string Shown(double value, const char* unit) {
  if (std::isnan(value)) return "--";
  char text[64];
  std::snprintf(text, sizeof text, "%.1f%s", value, unit);
  return text;
}

// The unit is chosen by the sensor's kind string; an unknown kind shows the bare number.
const char* UnitOf(const std::string& kind) {
  if (kind == "temperature") return " C";
  if (kind == "fan") return " rpm";
  if (kind == "voltage") return " V";
  if (kind == "power") return " W";
  if (kind == "current") return " A";
  return "";
}

// Alarm names joined by commas with the leading comma cut off, e.g. both flags give
// stalled,lost-source; neither gives -.
std::string Alarms(const Control& control) {
  std::string alarms;
  if (control.stalled) alarms += ",stalled";
  if (control.lostSource) alarms += ",lost-source";
  return alarms.empty() ? "-" : alarms.substr(1);
}

// JSON is an array with one object per sensor, each on its own line after the bracket; the text
// form is one padded line per sensor, with ALARM appended when its alarm flag is set.
int ShowSensors(Connection& connection, bool json) {
  std::vector<Sensor> sensors = ListSensors(connection);
  if (json) {
    std::printf("[");
    for (std::size_t i = 0; i < sensors.size(); ++i) {
      const Sensor& s = sensors[i];
      std::printf(
          "%s\n {\"identity\":%s,\"label\":%s,\"kind\":%s,\"value\":%s,\"low\":%s,"
          "\"high\":%s,\"critical\":%s,\"alarm\":%s}",
          i ? "," : "", Json(s.identity).c_str(), Json(s.label).c_str(), Json(s.kind).c_str(),
          JsonNumber(s.value).c_str(), JsonNumber(s.low).c_str(), JsonNumber(s.high).c_str(),
          JsonNumber(s.critical).c_str(), s.alarm ? "true" : "false");
    }
    std::printf("\n]\n");
    return 0;
  }
  for (const Sensor& s : sensors)
    std::printf("%-32s %-20s %s%s\n", Printable(s.identity).c_str(), Printable(s.label).c_str(),
                Shown(s.value, UnitOf(s.kind)).c_str(), s.alarm ? " ALARM" : "");
  return 0;
}

int ShowControls(Connection& connection, bool json) {
  std::vector<Control> controls = ListControls(connection);
  // What the fan setup found, by identity (none from a daemon that has no setup).
  std::map<std::string, FanSetupRow> setup;
  // A failed ListFanSetup is not an error here: the map stays empty and every control prints
  // without setup fields.
  if (auto rows = ListFanSetup(connection.Bus()))
    for (FanSetupRow& row : rows.Value()) setup[row.identity] = std::move(row);
  // A control the setup has no row for gets a default FanSetupRow, whose empty state makes
  // FanSetupSummary return an empty string.
  auto setupOf = [&setup](const Control& c) {
    auto found = setup.find(c.identity);
    return found == setup.end() ? FanSetupRow{} : found->second;
  };
  if (json) {
    std::printf("[");
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const Control& c = controls[i];
      // duty_percent is duty scaled to 0-100 with integer division, e.g. 128 gives 12800 / 255 =
      // 50; the setup fields are appended only for controls the setup table listed.
      std::printf(
          "%s\n {\"identity\":%s,\"name\":%s,\"display_name\":%s,\"profile\":%u,"
          "\"duty\":%u,\"duty_percent\":%u,\"rpm\":%s,\"stalled\":%s,"
          "\"lost_source\":%s,\"owned\":%s%s}",
          i ? "," : "", Json(c.identity).c_str(), Json(c.name).c_str(), Json(c.displayName).c_str(),
          c.profile, c.duty, c.duty * 100 / 255, JsonNumber(c.rpm).c_str(),
          c.stalled ? "true" : "false", c.lostSource ? "true" : "false", c.owned ? "true" : "false",
          setup.count(c.identity) ? FanSetupJsonFields(setupOf(c)).c_str() : "");
    }
    std::printf("\n]\n");
    return 0;
  }
  for (const Control& c : controls) {
    // The summary is indented by two spaces only when non-empty, so a control without setup data
    // ends at its alarms.
    std::string found = FanSetupSummary(setupOf(c));
    if (!found.empty()) found = "  " + found;
    std::printf("%-28s %-18s profile %u  %3u%%  %s  %s  %s%s\n", Printable(c.identity).c_str(),
                Printable(c.displayName).c_str(), c.profile, c.duty * 100 / 255,
                Shown(c.rpm, " rpm").c_str(), c.owned ? "owned" : "firmware", Alarms(c).c_str(),
                found.c_str());
  }
  return 0;
}

// The control `wanted` names: an identity always wins; else the one control shown with that
// display name, else the one with that fan label. A name two controls share is refused, since
// picking one could change the wrong fan.
const Control& PickControl(const std::vector<Control>& controls, const std::string& wanted) {
  for (const Control& control : controls)
    if (control.identity == wanted) return control;
  std::vector<const Control*> named;
  for (const Control& control : controls)
    if (control.displayName == wanted) named.push_back(&control);
  // Fan labels are tried only when no display name matched, so a display name wins over an equal
  // label on another control.
  if (named.empty())
    for (const Control& control : controls)
      if (control.name == wanted) named.push_back(&control);
  if (named.empty())
    throw Refusal("no control " + Printable(wanted) + " (see kelvanectl controls)");
  // The refusal lists every matching identity so the user can retry with one of them.
  if (named.size() > 1) {
    std::string identities;
    for (const Control* control : named) identities += ", " + Printable(control->identity);
    throw Refusal("\"" + Printable(wanted) + "\" names " + std::to_string(named.size()) +
                  " controls: " + identities.substr(2) + "; use an identity");
  }
  return *named.front();
}

// sd_bus_path_encode escapes the identity into one path element under the control prefix and
// returns a malloc'd string, copied and freed here.
std::string ObjectPath(const Control& control) {
  char* path = nullptr;
  if (sd_bus_path_encode(bus::kControlPrefix, control.identity.c_str(), &path) < 0)
    throw Refusal("cannot name the control's object");
  std::string result = path;
  std::free(path);
  return result;
}

// The control's object path, from its identity or its display name.
std::string ControlPath(Connection& connection, const std::string& wanted) {
  // Lists the controls on each call, so the match is made against the names the daemon holds at
  // this moment.
  const std::vector<Control> controls = ListControls(connection);
  return ObjectPath(PickControl(controls, wanted));
}

// Accepts only a whole decimal int spanning all of text: "40" gives 40, while "", "4x" or a value
// past int's range give nullopt; a leading minus is accepted and range checks are left to callers.
std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// "T:D%" with T in degrees and D in percent of full duty.
core::bus::WirePoint CurvePoint(const std::string& text) {
  // The text must contain a colon and end in %; the duty part is what lies between the colon and
  // that final %.
  const std::size_t colon = text.find(':');
  std::optional<int> temperature;
  std::optional<int> percent;
  if (colon != std::string::npos && !text.empty() && text.back() == '%') {
    temperature = WholeNumber(std::string_view(text).substr(0, colon));
    // For "40:30%" the colon is at 2, so the length is 6 - 2 - 2 = 2 and the duty text is "30".
    percent = WholeNumber(std::string_view(text).substr(colon + 1, text.size() - colon - 2));
  }
  if (!temperature || !percent)
    throw Refusal("bad curve point " + text + " (expected TEMPERATURE:DUTY%, e.g. 40:30%)");
  if (*temperature < 0 || *temperature > 150)
    throw Refusal("temperature " + text + " is not 0 to 150");
  if (*percent < 0 || *percent > 100) throw Refusal("duty " + text + " is not 0% to 100%");
  // Percent is mapped onto the 0-255 duty scale rounded to nearest: 30% gives (7650 + 50) / 100 =
  // 77, and 100% gives 255.
  return {*temperature, (*percent * 255 + 50) / 100};
}

// Builds a call, appends the variadic arguments by signature (none with the default empty
// signature), sends it and drops the reply; every failure throws a Refusal.
void CallSimple(Connection& connection, const std::string& path, const char* interface,
                const char* member, const char* signature = "", ...) {
  const core::bus::BusMessage call = connection.NewCall(path, interface, member);
  va_list arguments;
  va_start(arguments, signature);
  int r = sd_bus_message_appendv(call.get(), signature, arguments);
  va_end(arguments);
  if (r < 0) throw Refusal("cannot build the call");
  connection.Call(call);
}

// Every series the daemon lists: sensors by label, controls by display name and fan label.
std::vector<SeriesName> ListSeries(Connection& connection) {
  std::vector<SeriesName> series;
  for (const Sensor& sensor : ListSensors(connection))
    series.push_back({sensor.identity, {sensor.label}, UnitOf(sensor.kind)});
  for (const Control& control : ListControls(connection))
    series.push_back({control.identity, {control.displayName, control.name}, " %"});
  return series;
}

int ShowHistory(const std::vector<std::string>& words, bool json) {
  // The words after history are parsed before any bus connection is made, so a bad --since fails
  // without reaching the daemon.
  auto request = ReadHistoryArguments({words.begin() + 1, words.end()});
  if (!request) throw Refusal(request.Error());
  Connection connection;
  auto series = PickSeries(ListSeries(connection), request.Value().series);
  if (!series) throw Refusal(series.Error());
  // The start time is now minus the --since span, clamped to 0 when the span reaches back before
  // the epoch.
  const auto now = static_cast<std::uint64_t>(std::time(nullptr));
  const auto back = static_cast<std::uint64_t>(request.Value().since.count());
  const core::bus::BusMessage call =
      connection.NewCall(bus::kRootPath, bus::kManagerInterface, "History");
  // As many points as a terminal could want; the daemon merges a longer time to fewer.
  if (sd_bus_message_append(call.get(), "sttu", series.Value().identity.c_str(),
                            now > back ? now - back : 0, std::uint64_t{0}, 10000u) < 0)
    throw Refusal("cannot build the call");
  const core::bus::BusMessage answer = connection.Call(call);
  HistoryReply history;
  Check(ReadHistoryReply(answer.get(), history), "history");
  std::fputs((json ? HistoryAsJson(history) : HistoryAsTable(history, series.Value())).c_str(),
             stdout);
  return 0;
}

// Counts include the command word itself, so curve's 5 to 6 means a control plus three or four
// points.
void Expect(const std::vector<std::string>& words, std::size_t least, std::size_t most) {
  if (words.size() < least || words.size() > most)
    throw Refusal("wrong number of arguments for " + words[0] + " (see kelvanectl --help)");
}

// --json may appear at any position and is removed before the command is read, so the word
// positions below count only the other words.
int Dispatch(std::vector<std::string> words) {
  bool json = false;
  std::erase_if(words, [&json](const std::string& word) {
    if (word != "--json") return false;
    json = true;
    return true;
  });
  // No words at all is a usage error with status 2; an explicit help request prints to stdout and
  // succeeds.
  if (words.empty() || words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
    std::fputs(kUsage, words.empty() ? stderr : stdout);
    return words.empty() ? 2 : 0;
  }
  const std::string& command = words[0];
  // Timeline commands are handed over before the --json check below, so that restriction does not
  // apply to them.
  if (IsTimelineCommand(command)) return RunTimelineCommand(words, json);
  const bool reads = command == "sensors" || command == "controls";
  if (json && !reads && command != "doctor" && command != "setup" && command != "history")
    throw Refusal("--json goes with sensors, controls, doctor, setup and history only");
  // Named controls are resolved to identities with a connection that closes at the end of this
  // block; RunSetup opens its own bus, and an empty list asks it for every output.
  if (command == "setup") {
    std::vector<std::string> identities;
    if (words.size() > 1) {
      Connection connection;
      const std::vector<Control> controls = ListControls(connection);
      for (std::size_t i = 1; i < words.size(); ++i)
        identities.push_back(PickControl(controls, words[i]).identity);
    }
    return RunSetup(identities, json);
  }
  if (command == "curve") {
    Expect(words, 5, 6);
    core::bus::WireCurve curve;
    // All points are parsed before connecting, so a bad point fails without touching the daemon.
    for (std::size_t i = 2; i < words.size(); ++i) curve.push_back(CurvePoint(words[i]));
    Connection connection;
    const std::string path = ControlPath(connection, words[1]);
    // The curve and the switch to it in one call: stored and running, or neither.
    const core::bus::BusMessage call =
        connection.NewCall(path, bus::kControlInterface, "ApplyProfile");
    // Profile index 4 is the user profile that the appended curve fills.
    int r = sd_bus_message_append(call.get(), "u", 4u);
    if (r >= 0) r = core::bus::AppendCurve(call.get(), curve);
    // No weights, and the ec mode and fan stop kept.
    if (r >= 0) r = sd_bus_message_append(call.get(), "auii", 0, -1, -1);
    if (r < 0) throw Refusal("cannot build the call");
    connection.Call(call);
    return 0;
  }
  if (command == "profile") {
    Expect(words, 3, 3);
    std::optional<int> index = WholeNumber(words[2]);
    if (!index || *index < 0 || *index > 4)
      throw Refusal("profile must be 0 to 4, not " + words[2]);
    Connection connection;
    CallSimple(connection, ControlPath(connection, words[1]), bus::kControlInterface, "ApplyIndex",
               "u", static_cast<unsigned>(*index));
    return 0;
  }
  if (command == "name") {
    Expect(words, 3, 3);
    Connection connection;
    CallSimple(connection, ControlPath(connection, words[1]), bus::kControlInterface,
               "SetDisplayName", "s", words[2].c_str());
    return 0;
  }
  // release with a control name is handled here; a bare release, and resume, go to the next
  // branch, which refuses any extra words.
  if (command == "release" && words.size() == 2) {
    Connection connection;
    const std::vector<Control> controls = ListControls(connection);
    const Control& control = PickControl(controls, words[1]);
    CallSimple(connection, ObjectPath(control), bus::kControlInterface, "Release");
    // owned is as listed just before the Release call, so the message tells whether the daemon was
    // driving the output until then.
    std::printf("%s: %s\n", Printable(control.identity).c_str(),
                control.owned ? "given back to the firmware" : "already with the firmware");
    return 0;
  }
  if (command == "release" || command == "resume") {
    Expect(words, 1, 1);
    Connection connection;
    CallSimple(connection, bus::kRootPath, bus::kManagerInterface,
               command == "release" ? "Release" : "Resume");
    return 0;
  }
  if (command == "identify") {
    Expect(words, 2, 2);
    Connection connection;
    CallSimple(connection, ControlPath(connection, words[1]), bus::kControlInterface, "Identify");
    return 0;
  }
  if (command == "place") {
    Expect(words, 3, 4);
    Connection connection;
    // A missing ROLE is sent as an empty string; HEADER is sent exactly as typed, "" included.
    CallSimple(connection, ControlPath(connection, words[1]), bus::kControlInterface,
               "SetPlacement", "ss", words[2].c_str(), words.size() == 4 ? words[3].c_str() : "");
    return 0;
  }
  if (command == "doctor") {
    Expect(words, 1, 1);
    Connection connection;
    const core::bus::BusMessage answer =
        connection.Call(connection.NewCall(bus::kRootPath, bus::kManagerInterface, "Diagnose"));
    std::vector<DoctorFinding> findings;
    // Output is formatted only once the whole reply has been read into findings.
    Check(ReadFindings(answer.get(), findings), "findings");
    std::fputs((json ? FindingsAsJson(findings) : FormatFindings(findings)).c_str(), stdout);
    return 0;
  }
  if (command == "history") return ShowHistory(words, json);
  if (command == "fault") {
    Expect(words, 4, 4);
    if (words[3] != "on" && words[3] != "off")
      throw Refusal("fault takes on or off, not " + words[3]);
    Connection connection;
    // KIND and TARGET are passed as typed; a daemon without the simulation interface is reported
    // through the message Call builds for an unknown interface or method.
    CallSimple(connection, bus::kRootPath, bus::kSimulationInterface, "InjectFault", "ssb",
               words[1].c_str(), words[2].c_str(), words[3] == "on" ? 1 : 0);
    return 0;
  }
  // sensors and controls are tried last, after every other command word.
  if (reads) {
    Expect(words, 1, 1);
    Connection connection;
    return command == "sensors" ? ShowSensors(connection, json) : ShowControls(connection, json);
  }
  throw Refusal("unknown command " + command + " (see kelvanectl --help)");
}

}  // namespace

// Each Refusal thrown from Dispatch or below ends here as one stderr line and status 1.
int Run(const std::vector<std::string>& arguments) {
  try {
    return Dispatch(arguments);
  } catch (const Refusal& refusal) {
    std::fprintf(stderr, "kelvanectl: %s\n", refusal.what());
    return 1;
  }
}

}  // namespace kelvanectl
