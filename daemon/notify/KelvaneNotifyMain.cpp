// kelvane-notify: the user's desktop notifications for the fan control daemon's alerts.
#include "NotifyAgent.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kAgentName = "org.kelvane.Notify";
constexpr long kDefaultCoalesceMs = 3000;

const char* const kUsage =
    "usage: kelvane-notify [--coalesce-ms MS]\n"
    "Shows the fan control daemon's alerts as desktop notifications.\n"
    "  --coalesce-ms MS  what one alert says within MS of its last notification is merged\n"
    "                    into one (100 to 60000, default 3000)\n";

struct Options {
  long coalesceMs = kDefaultCoalesceMs;
};

// False with a message when the arguments are not understood.
bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // --help exits with status 0 wherever it appears, unless an earlier argument was already
    // refused.
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    }
    if (argument == "--coalesce-ms" && i + 1 < argc) {
      char* end = nullptr;
      const std::string value = argv[++i];
      errno = 0;
      // The end pointer and errno refuse empty text, trailing characters and overflow before the
      // range check; "250ms" and "99" both fail.
      options.coalesceMs = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || errno != 0 || options.coalesceMs < 100 ||
          options.coalesceMs > 60000) {
        std::fprintf(stderr, "kelvane-notify: --coalesce-ms takes 100 to 60000, not \"%s\"\n",
                     value.c_str());
        return false;
      }
      continue;
    }
    std::fprintf(stderr, "kelvane-notify: unknown argument \"%s\"\n%s", argument.c_str(), kUsage);
    return false;
  }
  return true;
}

int Fail(const char* what, int error) {
  // libsystemd returns negative errno codes, so the sign is turned before strerror.
  std::fprintf(stderr, "kelvane-notify: %s: %s\n", what, std::strerror(-error));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) return 2;

  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGINT);
  // sd-event can only take over signals that are blocked, so both are blocked before the loop adds
  // them.
  sigprocmask(SIG_BLOCK, &stops, nullptr);

  core::bus::EventLoop loop;
  core::bus::BusConnection system, session;
  int r = sd_event_new(core::bus::Out(loop));
  if (r < 0) return Fail("cannot make an event loop", r);
  r = sd_bus_open_user(core::bus::Out(session));
  if (r < 0) return Fail("cannot reach the session bus", r);
  // One agent per session: an autostart entry and a user unit may both start it.
  r = sd_bus_request_name(session.get(), kAgentName, 0);
  // With flags 0 there is no replacing and no queueing, so a second agent gets -EEXIST and exits
  // with status 0.
  if (r == -EEXIST) {
    std::fprintf(stderr, "kelvane-notify: already running in this session\n");
    return 0;
  }
  if (r < 0) return Fail("cannot take its name on the session bus", r);
  // Only the agent that holds the session name reaches the system bus.
  r = sd_bus_open_system(core::bus::Out(system));
  if (r < 0) return Fail("cannot reach the system bus", r);

  // r is non-negative on entry; after a failure the later steps are skipped and r keeps that
  // error.
  for (sd_bus* bus : {system.get(), session.get()}) {
    // A lost bus ends the agent; the user unit starts it again.
    if (r >= 0) r = sd_bus_attach_event(bus, loop.get(), SD_EVENT_PRIORITY_NORMAL);
    if (r >= 0) r = sd_bus_set_exit_on_disconnect(bus, 1);
  }
  // With no handler, SIGTERM or SIGINT ends the loop with status 0.
  if (r >= 0) r = sd_event_add_signal(loop.get(), nullptr, SIGTERM, nullptr, nullptr);
  if (r >= 0) r = sd_event_add_signal(loop.get(), nullptr, SIGINT, nullptr, nullptr);
  if (r < 0) return Fail("cannot wait for its buses", r);

  kelvanenotify::NotifyAgent agent(loop.get(), system.get(), session.get(),
                                   std::chrono::milliseconds(options.coalesceMs));
  if (!agent.Start()) return 1;
  r = sd_event_loop(loop.get());
  if (r < 0) return Fail("stopped", r);
  // Exit-on-disconnect ends the loop with a nonzero code, which is reported as a lost bus.
  if (r != 0) std::fprintf(stderr, "kelvane-notify: lost a bus; ending\n");
  return r == 0 ? 0 : 1;
}
