/*
 * Runs kelvanectl's events and alerts commands over the system bus. Dispatch checks the words, and
 * each command opens its own Daemon connection, makes synchronous calls to the daemon's manager
 * interface and prints the reply as a table or a JSON array. Any problem, from a bad argument to a
 * bus error or a malformed reply, is thrown as Refused. RunTimelineCommand turns it into one
 * stderr line and status 1.
 */
#include "TimelineCommands.h"

#include "ShownText.h"
#include "core/bus/BusHandles.h"
#include "core/bus/BusNames.h"
#include "core/support/Duration.h"

#include <systemd/sd-bus.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace kelvanectl {
namespace {

namespace bus = kelvaned::bus;

// Carries the one-line message shown to the user; only RunTimelineCommand catches it.
struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The most events one call asks for; the daemon returns the newest ones when there are more.
constexpr std::uint32_t kMostEvents = 10000;

// One system bus connection per command; every call blocks until its reply, so no event loop is
// needed.
class Daemon {
 public:
  Daemon() {
    if (int r = sd_bus_open_system(core::bus::Out(bus_)); r < 0)
      throw Refused(std::string("cannot reach the system bus: ") + std::strerror(-r));
  }

  core::bus::BusMessage NewCall(const char* member) {
    core::bus::BusMessage call;
    if (sd_bus_message_new_method_call(bus_.get(), core::bus::Out(call), bus::kServiceName,
                                       bus::kRootPath, bus::kManagerInterface, member) < 0)
      throw Refused("cannot build the call");
    // A change may need the user's password through polkit.
    sd_bus_message_set_allow_interactive_authorization(call.get(), 1);
    return call;
  }

  // A timeout of 0 uses the bus default. A missing service gets its own message; any other failure
  // is refused with the error's text, strerror(-r) as its alternative.
  core::bus::BusMessage Call(const core::bus::BusMessage& call) {
    core::bus::BusError error;
    core::bus::BusMessage reply;
    if (int r = sd_bus_call(bus_.get(), call.get(), 0, error.Get(), core::bus::Out(reply)); r < 0) {
      if (error.Is(SD_BUS_ERROR_SERVICE_UNKNOWN))
        throw Refused(std::string("kelvaned is not running (no ") + bus::kServiceName +
                      " on the bus)");
      throw Refused(error.MessageOr(std::strerror(-r)));
    }
    return reply;
  }

 private:
  core::bus::BusConnection bus_;
};

// libsystemd reads and appends return a negative errno on failure; any such failure while building
// or reading is reported as a malformed answer naming `what`.
void Check(int r, const char* what) {
  if (r < 0) throw Refused(std::string("malformed answer from kelvaned (") + what + ")");
}

// Unix seconds as local wall-clock time; the 19 characters of the format fit the 32-byte buffer.
std::string LocalTime(std::uint64_t time) {
  const std::time_t seconds = static_cast<std::time_t>(time);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

std::uint64_t Now() { return static_cast<std::uint64_t>(std::time(nullptr)); }

int ShowEvents(const std::vector<std::string>& words, bool json) {
  std::uint64_t since = 0;
  // Only --since may follow, each time with a value; a later --since replaces an earlier one.
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (words[i] != "--since" || i + 1 == words.size())
      throw Refused("events takes [--since DURATION] (e.g. --since 2h)");
    auto length = core::ParseDuration(words[++i]);
    if (!length) throw Refused("--since: " + length.Error());
    const auto back = static_cast<std::uint64_t>(length.Value().count());
    // Clamped to 0 when the length reaches back before the epoch, so a huge --since asks from the
    // start; a length of 7200 at time 1000000 gives since 992800.
    since = back < Now() ? Now() - back : 0;
  }
  Daemon daemon;
  core::bus::BusMessage call = daemon.NewCall("Events");
  // The start time (0 without --since) and the cap on how many events come back.
  Check(sd_bus_message_append(call.get(), "tu", since, kMostEvents), "events");
  const core::bus::BusMessage answer = daemon.Call(call);
  sd_bus_message* reply = answer.get();
  Check(sd_bus_message_enter_container(reply, 'a', "(tsss)"), "events");
  std::uint64_t time = 0;
  const char *kind, *identity, *text;
  int r;
  bool first = true;
  // The JSON array is written as it is read: a comma goes before every object but the first, and
  // an empty reply prints "[", a newline and "]".
  if (json) std::printf("[");
  // The read gives a positive value per element, 0 at the end of the array and a negative one on a
  // bad element; the final r tells the end from a failure.
  while ((r = sd_bus_message_read(reply, "(tsss)", &time, &kind, &identity, &text)) > 0) {
    if (json)
      std::printf("%s\n {\"time\":%llu,\"kind\":%s,\"identity\":%s,\"text\":%s}", first ? "" : ",",
                  static_cast<unsigned long long>(time), Json(kind).c_str(), Json(identity).c_str(),
                  Json(text).c_str());
    else
      std::printf("%s  %-12s %s\n", LocalTime(time).c_str(), Printable(kind).c_str(),
                  Printable(text).c_str());
    first = false;
  }
  Check(r, "events");
  if (json) std::printf("\n]\n");
  return 0;
}

int ShowAlerts(bool json) {
  Daemon daemon;
  const core::bus::BusMessage answer = daemon.Call(daemon.NewCall("ListAlerts"));
  sd_bus_message* reply = answer.get();
  Check(sd_bus_message_enter_container(reply, 'a', "(sssdudbbtd)"), "alerts");
  const char *name, *sensor, *direction;
  double limit = 0, hysteresis = 0, value = 0;
  std::uint32_t holdFor = 0;
  int builtIn = 0, active = 0;
  std::uint64_t since = 0;
  int r;
  bool first = true;
  if (json) std::printf("[");
  while ((r = sd_bus_message_read(reply, "(sssdudbbtd)", &name, &sensor, &direction, &limit,
                                  &holdFor, &hysteresis, &builtIn, &active, &since, &value)) > 0) {
    if (json) {
      std::printf(
          "%s\n {\"name\":%s,\"sensor\":%s,\"direction\":%s,\"limit\":%s,\"for\":%u,"
          "\"hysteresis\":%s,\"built_in\":%s,\"active\":%s,\"since\":%llu,\"value\":%s}",
          first ? "" : ",", Json(name).c_str(), Json(sensor).c_str(), Json(direction).c_str(),
          JsonNumber(limit).c_str(), holdFor, JsonNumber(hysteresis).c_str(),
          builtIn ? "true" : "false", active ? "true" : "false",
          static_cast<unsigned long long>(since), JsonNumber(value).c_str());
    } else if (builtIn) {
      std::printf("%-24s ACTIVE since %s\n", Printable(name).c_str(), LocalTime(since).c_str());
    } else {
      // The temporary string from the concatenation lives until printf returns, so its c_str()
      // stays valid for the call.
      std::printf("%-16s %-28s %s %g for %u s  %s\n", Printable(name).c_str(),
                  Printable(sensor).c_str(), direction, limit, holdFor,
                  active ? ("ACTIVE since " + LocalTime(since)).c_str() : "ok");
    }
    first = false;
  }
  Check(r, "alerts");
  if (json) std::printf("\n]\n");
  return 0;
}

// The sensor `wanted` names: an identity, else the one sensor with that label.
std::string SensorIdentity(Daemon& daemon, const std::string& wanted) {
  const core::bus::BusMessage answer = daemon.Call(daemon.NewCall("ListSensors"));
  sd_bus_message* reply = answer.get();
  Check(sd_bus_message_enter_container(reply, 'a', "(sssddddb)"), "sensors");
  const char *identity, *label, *kind;
  double value, low, high, critical;
  int alarm;
  std::vector<std::string> labelled;
  int r;
  while ((r = sd_bus_message_read(reply, "(sssddddb)", &identity, &label, &kind, &value, &low,
                                  &high, &critical, &alarm)) > 0) {
    // An identity match wins at once, even over earlier label matches, and the rest of the reply
    // is left unread.
    if (wanted == identity) return wanted;
    if (wanted == label) labelled.push_back(identity);
  }
  Check(r, "sensors");
  // A label is accepted only when exactly one sensor carries it.
  if (labelled.size() == 1) return labelled.front();
  if (labelled.empty())
    throw Refused("no sensor " + Printable(wanted) + " (see kelvanectl sensors)");
  throw Refused("\"" + Printable(wanted) + "\" labels " + std::to_string(labelled.size()) +
                " sensors; use an identity");
}

int AddAlert(const std::vector<std::string>& words) {
  // alert add NAME SENSOR above|below VALUE [for DURATION]
  if (words.size() != 6 && !(words.size() == 8 && words[6] == "for"))
    throw Refused("alert add NAME SENSOR above|below VALUE [for DURATION]");
  const std::string& direction = words[4];
  if (direction != "above" && direction != "below")
    throw Refused("the direction is above or below, not " + Printable(direction));
  double limit = 0;
  const std::string& text = words[5];
  // The whole word must parse to a finite value. "12.5" passes; "", "12.5C" and "inf" are refused.
  // from_chars takes no leading plus, so "+5" is refused too.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), limit);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
      !std::isfinite(limit))
    throw Refused(Printable(text) + " is not a number");
  std::uint32_t seconds = 0;
  if (words.size() == 8 && words[7] != "0") {
    auto length = core::ParseDuration(words[7]);
    if (!length) throw Refused("for: " + length.Error());
    // The one-day cap keeps the count well inside uint32_t.
    if (length.Value() > std::chrono::hours(24)) throw Refused("for is at most a day");
    seconds = static_cast<std::uint32_t>(length.Value().count());
  }
  Daemon daemon;
  // Resolved before the call, so the daemon gets an identity and a wrong name fails here with a
  // hint.
  const std::string sensor = SensorIdentity(daemon, words[3]);
  core::bus::BusMessage call = daemon.NewCall("AddAlert");
  Check(sd_bus_message_append(call.get(), "sssdu", words[2].c_str(), sensor.c_str(),
                              direction.c_str(), limit, seconds),
        "the call");
  // The reply is not read; success is only that the call did not fail.
  daemon.Call(call);
  return 0;
}

// words[0] is read unchecked, so words must hold at least the command.
int Dispatch(const std::vector<std::string>& words, bool json) {
  const std::string& command = words[0];
  if (command == "events") return ShowEvents(words, json);
  if (command == "alerts") {
    if (words.size() != 1) throw Refused("alerts takes no arguments");
    return ShowAlerts(json);
  }
  // Here "alert" has its subcommand checked. "alert list" is tested before the --json refusal
  // because it is the only alert form that takes --json.
  const std::string sub = words.size() > 1 ? words[1] : "";
  if (sub == "list" && words.size() == 2) return ShowAlerts(json);
  if (json) throw Refused("--json goes with events, alerts and alert list only");
  if (sub == "add") return AddAlert(words);
  if (sub == "remove" && words.size() == 3) {
    Daemon daemon;
    core::bus::BusMessage call = daemon.NewCall("RemoveAlert");
    Check(sd_bus_message_append(call.get(), "s", words[2].c_str()), "the call");
    daemon.Call(call);
    return 0;
  }
  throw Refused("alert add|remove|list (see kelvanectl --help)");
}

}  // namespace

bool IsTimelineCommand(const std::string& command) {
  return command == "events" || command == "alerts" || command == "alert";
}

// Only Refused is caught; any other exception passes on to the caller.
int RunTimelineCommand(const std::vector<std::string>& words, bool json) {
  try {
    return Dispatch(words, json);
  } catch (const Refused& refusal) {
    std::fprintf(stderr, "kelvanectl: %s\n", refusal.what());
    return 1;
  }
}

}  // namespace kelvanectl
