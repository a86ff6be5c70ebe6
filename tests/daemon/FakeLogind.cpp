// A stand-in for logind's sleep handling on a private bus: Inhibit hands out a descriptor and
// keeps the other end, so InhibitorsHeld can tell which are still open; SIGUSR1 announces
// PrepareForSleep(true), SIGUSR2 PrepareForSleep(false).
#include <systemd/sd-bus.h>
#include <systemd/sd-event.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<int> heldEnds;  // read ends; hung up when the holder closed its end

int Inhibit(sd_bus_message* call, void*, sd_bus_error*) {
  const char *what, *who, *why, *mode;
  int r = sd_bus_message_read(call, "ssss", &what, &who, &why, &mode);
  if (r < 0) return r;
  int ends[2];
  if (pipe(ends) < 0) return -errno;
  heldEnds.push_back(ends[0]);
  std::fprintf(stderr, "fake logind: %s inhibits %s (%s)\n", who, what, mode);
  r = sd_bus_reply_method_return(call, "h", ends[1]);
  close(ends[1]);
  return r;
}

int InhibitorsHeld(sd_bus_message* call, void*, sd_bus_error*) {
  std::uint32_t held = 0;
  for (int end : heldEnds) {
    pollfd poller{end, POLLIN, 0};
    if (poll(&poller, 1, 0) == 0) ++held;  // neither data nor hang-up: still held
  }
  return sd_bus_reply_method_return(call, "u", held);
}

const sd_bus_vtable kManager[] = {SD_BUS_VTABLE_START(0),
                                  SD_BUS_METHOD("Inhibit", "ssss", "h", Inhibit, 0),
                                  SD_BUS_METHOD("InhibitorsHeld", "", "u", InhibitorsHeld, 0),
                                  SD_BUS_SIGNAL("PrepareForSleep", "b", 0), SD_BUS_VTABLE_END};

int OnSignal(sd_event_source* source, const signalfd_siginfo* info, void* userdata) {
  const int sleeping = info->ssi_signo == SIGUSR1;
  sd_bus_emit_signal(static_cast<sd_bus*>(userdata), "/org/freedesktop/login1",
                     "org.freedesktop.login1.Manager", "PrepareForSleep", "b", sleeping);
  std::fprintf(stderr, "fake logind: PrepareForSleep(%s)\n", sleeping ? "true" : "false");
  return 0;
}

}  // namespace

int main() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGUSR1);
  sigaddset(&signals, SIGUSR2);
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  sd_event* loop = nullptr;
  sd_bus* bus = nullptr;
  if (sd_event_default(&loop) < 0 || sd_bus_open_system(&bus) < 0 ||
      sd_bus_attach_event(bus, loop, 0) < 0 ||
      sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/login1",
                               "org.freedesktop.login1.Manager", kManager, nullptr) < 0 ||
      sd_bus_request_name(bus, "org.freedesktop.login1", 0) < 0) {
    std::fprintf(stderr, "fake logind: cannot start\n");
    return 1;
  }
  sd_event_add_signal(loop, nullptr, SIGUSR1, OnSignal, bus);
  sd_event_add_signal(loop, nullptr, SIGUSR2, OnSignal, bus);
  return sd_event_loop(loop) < 0 ? 1 : 0;
}
