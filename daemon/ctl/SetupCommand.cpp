/*
 * Runs the setup command and reads the daemon's fan setup table. RunSetup opens its own bus
 * connection and event loop, subscribes to the daemon's SetupProgress and SetupFinished signals
 * and to NameOwnerChanged, calls StartSetup, then runs the loop until a handler ends it:
 * OnFinished when the daemon reports the end, OnOwnerChanged when the daemon leaves the bus, or
 * OnGiveUp once a signal-triggered cancel has waited too long. The handlers share one SetupRun,
 * whose fields RunSetup reads after the loop to choose the message and exit status. ListFanSetup
 * and the two formatters also serve the controls command.
 */
#include "SetupCommand.h"

#include "core/bus/BusHandles.h"
#include "core/bus/BusNames.h"
#include "ShownText.h"

#include <systemd/sd-event.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace kelvanectl {
namespace {

namespace bus = kelvaned::bus;
using core::bus::Out;

// How long a cancelled setup may take to say it ended before kelvanectl stops waiting.
constexpr uint64_t kCancelWaitMicroseconds = 5 * 1000 * 1000;

// Comma-joined printable fan names, e.g. {"fan1", "fan2"} gives fan1,fan2; an empty list gives an
// empty string.
std::string Joined(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) joined += (joined.empty() ? "" : ",") + Printable(text);
  return joined;
}

// A whole run of the command: the loop, the bus, what the daemon said.
struct SetupRun {
  // loop and bus are borrowed from the owning handles in RunSetup and are valid only during that
  // call.
  sd_event* loop = nullptr;
  sd_bus* bus = nullptr;
  bool json = false;
  bool terminal = false;   // progress rewrites its line in place
  std::string lineOutput;  // the output the progress line shows now
  // Unset until SetupFinished is read; unset after the loop with daemonLeft false means the loop
  // ended without the daemon reporting an end, as after the give-up timer.
  std::optional<bool> completed;
  std::string reason;
  int interruptedBy = 0;  // the signal that cancelled it
  // Set when the daemon's bus name loses its owner during the run.
  bool daemonLeft = false;
  // The cancel timer, armed once by OnSignal; holding it here keeps it alive until the run ends.
  core::bus::EventSource giveUp;
  // What the daemon knows once the run ended (asked before the loop ends: the bus closes with it).
  core::Expected<std::vector<FanSetupRow>> found = core::Failure{"the setup did not end"};
};

// On a terminal the current progress line has no newline yet, so one is written before anything
// else prints.
void EndProgressLine(SetupRun& run) {
  if (run.terminal && !run.lineOutput.empty()) std::fputc('\n', stdout);
  run.lineOutput.clear();
}

int OnProgress(sd_bus_message* message, void* userdata, sd_bus_error*) {
  SetupRun& run = *static_cast<SetupRun*>(userdata);
  const char* control = nullptr;
  const char* step = nullptr;
  std::uint32_t percent = 0;
  // A signal that does not read as (sus) is ignored, and JSON runs print no progress so stdout
  // holds only the final object.
  if (sd_bus_message_read(message, "sus", &control, &percent, &step) < 0 || run.json) return 0;
  if (run.terminal) {
    // lineOutput holds the control of the last line, so a new control leaves the old one's last
    // line in place and starts a fresh one; the carriage return and erase-line sequence then
    // rewrite the current line.
    if (run.lineOutput != control) EndProgressLine(run);
    std::printf("\r\033[K%3u %%  %s  %s", percent, Printable(control).c_str(),
                Printable(step).c_str());
  } else {
    // Off a terminal each signal becomes a line of its own, so a log keeps every step.
    std::printf("%3u %%  %s  %s\n", percent, Printable(control).c_str(), Printable(step).c_str());
  }
  run.lineOutput = control;
  // Flushed so a line without a newline still shows at once.
  std::fflush(stdout);
  return 0;
}

int OnFinished(sd_bus_message* message, void* userdata, sd_bus_error*) {
  SetupRun& run = *static_cast<SetupRun*>(userdata);
  int completed = 0;
  const char* reason = nullptr;
  // A malformed SetupFinished is ignored and the loop keeps waiting.
  if (sd_bus_message_read(message, "bs", &completed, &reason) < 0) return 0;
  run.completed = completed != 0;
  run.reason = reason;
  // Fetched before sd_event_exit while the bus still serves calls; a failure is kept in found and
  // reported after the loop.
  run.found = ListFanSetup(run.bus);
  sd_event_exit(run.loop, 0);
  return 0;
}

int OnOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error*) {
  SetupRun& run = *static_cast<SetupRun*>(userdata);
  const char* name = nullptr;
  const char* before = nullptr;
  const char* after = nullptr;
  if (sd_bus_message_read(message, "sss", &name, &before, &after) < 0) return 0;
  // An empty new owner means the daemon's name was released; other names, and handovers to a new
  // owner, are ignored.
  if (std::strcmp(name, bus::kServiceName) == 0 && !*after) {
    run.daemonLeft = true;
    sd_event_exit(run.loop, 0);
  }
  return 0;
}

int OnGiveUp(sd_event_source*, uint64_t, void* userdata) {
  // Ends the loop with completed unset, which RunSetup reports as a cancel the daemon did not
  // confirm.
  sd_event_exit(static_cast<SetupRun*>(userdata)->loop, 0);
  return 0;
}

int OnSignal(sd_event_source*, const signalfd_siginfo* info, void* userdata) {
  SetupRun& run = *static_cast<SetupRun*>(userdata);
  // Only the first SIGINT or SIGTERM acts; later ones are ignored while the cancel is under way.
  if (run.interruptedBy) return 0;
  run.interruptedBy = static_cast<int>(info->ssi_signo);
  // The daemon ends it anyway once this client is gone; asking says so at once.
  core::bus::BusError error;
  // The outcome of the call is not checked; the give-up timer below bounds the wait either way.
  sd_bus_call_method(run.bus, bus::kServiceName, bus::kRootPath, bus::kManagerInterface,
                     "CancelSetup", error.Get(), nullptr, "");
  sd_event_add_time_relative(run.loop, Out(run.giveUp), CLOCK_MONOTONIC, kCancelWaitMicroseconds, 0,
                             OnGiveUp, &run);
  return 0;
}

std::string Percent(unsigned percent, double maxRpm) {
  // A NaN top rpm makes the stop and start duties null in JSON; otherwise the percent is printed
  // as a number.
  return std::isnan(maxRpm) ? "null" : std::to_string(percent);
}

void PrintResults(const std::vector<FanSetupRow>& rows, const SetupRun& run) {
  if (run.json) {
    // completed is read with value_or(false), though RunSetup reaches this only after it has been
    // set.
    std::printf("{\"completed\":%s,\"reason\":%s,\"controls\":[",
                run.completed.value_or(false) ? "true" : "false", Json(run.reason).c_str());
    for (std::size_t i = 0; i < rows.size(); ++i)
      std::printf("%s\n {\"identity\":%s%s}", i ? "," : "", Json(rows[i].identity).c_str(),
                  FanSetupJsonFields(rows[i]).c_str());
    std::printf("\n]}\n");
    return;
  }
  std::printf("%-28s %-30s %6s %6s %8s\n", "control", "fans", "stop", "start", "top rpm");
  for (const FanSetupRow& row : rows) {
    // Rows that are not connected print only their identity and a state: not-connected as not
    // connected, any other state as not set up.
    if (row.state != "connected") {
      std::printf("%-28s %s\n", Printable(row.identity).c_str(),
                  row.state == "not-connected" ? "not connected" : "not set up");
      continue;
    }
    // A pump turns at any duty: it has no stop or start duty to show.
    if (row.stopPercent == 0 && row.startPercent == 0)
      std::printf("%-28s %-30s %13s %8.0f\n", Printable(row.identity).c_str(),
                  Joined(row.fans).c_str(), "never stops", row.maxRpm);
    else
      std::printf("%-28s %-30s %4u %% %4u %% %8.0f\n", Printable(row.identity).c_str(),
                  Joined(row.fans).c_str(), row.stopPercent, row.startPercent, row.maxRpm);
  }
}

}  // namespace

core::Expected<std::vector<FanSetupRow>> ListFanSetup(sd_bus* bus) {
  // A bus error returns a Failure carrying the daemon's message, and any malformed row makes the
  // whole table a Failure.
  core::bus::BusError error;
  core::bus::BusMessage answer;
  if (sd_bus_call_method(bus, bus::kServiceName, bus::kRootPath, bus::kManagerInterface,
                         "ListFanSetup", error.Get(), Out(answer), "") < 0)
    return core::Failure{error.MessageOr("ListFanSetup failed")};
  sd_bus_message* reply = answer.get();
  std::vector<FanSetupRow> rows;
  int r = sd_bus_message_enter_container(reply, 'a', "(ssasuudsss)");
  // Each struct is entered as a container because it holds a string array; the loop stops at 0
  // when the array is used up, or at the first negative code.
  while (r >= 0 && (r = sd_bus_message_enter_container(reply, 'r', "ssasuudsss")) > 0) {
    FanSetupRow row;
    const char *identity, *state, *header, *role, *roleSource;
    char** fans = nullptr;
    r = sd_bus_message_read(reply, "ss", &identity, &state);
    // read_strv hands back a malloc'd array of malloc'd strings, both levels freed here after
    // copying; when it is not called, fans stays null and the loop copies nothing.
    if (r >= 0) r = sd_bus_message_read_strv(reply, &fans);
    for (char** fan = fans; fan && *fan; ++fan) {
      row.fans.emplace_back(*fan);
      std::free(*fan);
    }
    std::free(fans);
    if (r >= 0)
      r = sd_bus_message_read(reply, "uudsss", &row.stopPercent, &row.startPercent, &row.maxRpm,
                              &header, &role, &roleSource);
    if (r >= 0) r = sd_bus_message_exit_container(reply);
    // Breaking before the copies below keeps the unread string pointers from being used after a
    // failed read.
    if (r < 0) break;
    row.identity = identity;
    row.state = state;
    row.header = header;
    row.role = role;
    row.roleSource = roleSource;
    rows.push_back(std::move(row));
  }
  if (r < 0) return core::Failure{"malformed answer from kelvaned (fan setup)"};
  return rows;
}

// Starts with a comma so it extends an object that already holds identity; connected is true,
// false or null for connected, not-connected or any other state.
std::string FanSetupJsonFields(const FanSetupRow& row) {
  std::string fans;
  for (const std::string& fan : row.fans) fans += (fans.empty() ? "" : ",") + Json(fan);
  const char* connected = row.state == "connected"       ? "true"
                          : row.state == "not-connected" ? "false"
                                                         : "null";
  return ",\"setup_state\":" + Json(row.state) + ",\"fans\":[" + fans +
         "],\"connected\":" + connected +
         ",\"stop_duty_percent\":" + Percent(row.stopPercent, row.maxRpm) +
         ",\"start_duty_percent\":" + Percent(row.startPercent, row.maxRpm) +
         ",\"max_rpm\":" + JsonNumber(row.maxRpm) + ",\"header\":" + Json(row.header) +
         ",\"role\":" + Json(row.role) + ",\"role_source\":" + Json(row.roleSource);
}

// The short text for the controls listing: empty for any state other than connected and
// not-connected.
std::string FanSetupSummary(const FanSetupRow& row) {
  if (row.state == "not-connected") return "not connected";
  if (row.state != "connected") return "";
  return "fans " + Joined(row.fans);
}

// controls holds identities already resolved by the caller; an empty list starts the setup for
// every output and prints every row.
int RunSetup(const std::vector<std::string>& controls, bool json) {
  auto fail = [](const std::string& why) {
    std::fprintf(stderr, "kelvanectl: %s\n", why.c_str());
    return 1;
  };
  SetupRun run;
  run.json = json;
  // Progress rewrites one line in place only when stdout is a terminal.
  run.terminal = isatty(STDOUT_FILENO) == 1;
  core::bus::EventLoop loop;
  core::bus::BusConnection connection;
  if (sd_event_new(Out(loop)) < 0) return fail("cannot make an event loop");
  if (int r = sd_bus_open_system(Out(connection)); r < 0)
    return fail(std::string("cannot reach the system bus: ") + std::strerror(-r));
  run.loop = loop.get();
  run.bus = connection.get();
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  // SIGINT and SIGTERM are blocked so they reach the loop through OnSignal instead of ending the
  // process, which lets Ctrl-C ask the daemon to cancel.
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  core::bus::EventSource interrupt, terminate;
  core::bus::BusSlot progress, finished, owner;
  // The bus is attached to the loop so its match callbacks run inside sd_event_loop.
  int r = sd_bus_attach_event(run.bus, run.loop, SD_EVENT_PRIORITY_NORMAL);
  if (r >= 0) r = sd_event_add_signal(run.loop, Out(interrupt), SIGINT, OnSignal, &run);
  if (r >= 0) r = sd_event_add_signal(run.loop, Out(terminate), SIGTERM, OnSignal, &run);
  // Listening before asking, so not a word of the run is missed.
  if (r >= 0)
    r = sd_bus_match_signal(run.bus, Out(progress), bus::kServiceName, bus::kRootPath,
                            bus::kManagerInterface, "SetupProgress", OnProgress, &run);
  if (r >= 0)
    r = sd_bus_match_signal(run.bus, Out(finished), bus::kServiceName, bus::kRootPath,
                            bus::kManagerInterface, "SetupFinished", OnFinished, &run);
  if (r >= 0)
    r = sd_bus_match_signal(run.bus, Out(owner), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                            "org.freedesktop.DBus", "NameOwnerChanged", OnOwnerChanged, &run);
  if (r < 0) return fail(std::string("cannot listen on the bus: ") + std::strerror(-r));

  core::bus::BusMessage call;
  r = sd_bus_message_new_method_call(run.bus, Out(call), bus::kServiceName, bus::kRootPath,
                                     bus::kManagerInterface, "StartSetup");
  std::vector<char*> names;
  // The strv is a null-terminated array of pointers into controls, which outlives the call.
  for (const std::string& control : controls) names.push_back(const_cast<char*>(control.c_str()));
  names.push_back(nullptr);
  if (r >= 0) r = sd_bus_message_append_strv(call.get(), names.data());
  if (r < 0) return fail("cannot build the call");
  // Starting a setup may need the user's password through polkit.
  sd_bus_message_set_allow_interactive_authorization(call.get(), 1);
  core::bus::BusError error;
  core::bus::BusMessage reply;
  if (sd_bus_call(run.bus, call.get(), 0, error.Get(), Out(reply)) < 0) {
    if (error.Is(SD_BUS_ERROR_SERVICE_UNKNOWN))
      return fail("kelvaned is not running (no " + std::string(bus::kServiceName) + " on the bus)");
    return fail(error.MessageOr("the setup did not start"));
  }

  sd_event_loop(run.loop);
  EndProgressLine(run);
  // A signal-cancelled run exits with 128 plus the signal number, e.g. 130 for SIGINT; any other
  // failure exits 1.
  const int status = run.interruptedBy ? 128 + run.interruptedBy : 1;
  if (run.daemonLeft)
    return fail("kelvaned left the bus during the setup (it gives every output back as it stops)");
  // Reached when the loop ended without SetupFinished while the daemon stayed on the bus, as after
  // the give-up timer.
  if (!run.completed) {
    fail("cancelled; kelvaned did not say so in time (see its log)");
    return status;
  }
  if (!*run.completed) {
    fail("the setup stopped: " + run.reason + "; every output is back where it was");
    // In JSON a stopped setup still prints its table, with completed false and the reason, and
    // then exits with status.
    if (!json) return status;
  }
  if (!run.found) return fail(run.found.Error());
  std::vector<FanSetupRow> shown;
  // Only rows for the requested identities are kept, in the daemon's order; an empty request keeps
  // them all.
  for (FanSetupRow& row : run.found.Value())
    if (controls.empty() ||
        std::find(controls.begin(), controls.end(), row.identity) != controls.end())
      shown.push_back(std::move(row));
  PrintResults(shown, run);
  return *run.completed ? 0 : status;
}

}  // namespace kelvanectl
