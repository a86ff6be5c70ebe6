// A stand-in for polkit's authority on a private bus: CheckAuthorization allows the daemon's
// change action for every caller except the users named with --deny-uid, and nothing else.
// Questions about users named with --hold-uid are held unanswered, as a slow authority (or a
// password prompt nobody answers) holds them; Held says how many it holds.
#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

std::set<std::uint32_t> denied;
std::set<std::uint32_t> holding;
std::vector<sd_bus_message*> held;  // referenced for as long as the fake runs

int CheckAuthorization(sd_bus_message* call, void*, sd_bus_error* error) {
  const char* kind = nullptr;
  const char* key = nullptr;
  const char* name = nullptr;
  int r = sd_bus_message_enter_container(call, 'r', "sa{sv}");
  if (r >= 0) r = sd_bus_message_read(call, "s", &kind);
  if (r >= 0) r = sd_bus_message_enter_container(call, 'a', "{sv}");
  if (r >= 0) r = sd_bus_message_read(call, "{sv}", &key, "s", &name);
  if (r < 0) return r;
  if (r >= 0) r = sd_bus_message_exit_container(call);
  if (r >= 0) r = sd_bus_message_exit_container(call);
  const char* action = nullptr;
  if (r >= 0) r = sd_bus_message_read(call, "s", &action);
  if (r < 0) return r;
  if (std::strcmp(kind, "system-bus-name") != 0 || std::strcmp(key, "name") != 0)
    return sd_bus_error_set(error, "org.freedesktop.PolicyKit1.Error.Failed", "unexpected subject");

  std::uint32_t uid = 0;
  sd_bus_message* reply = nullptr;
  r = sd_bus_call_method(sd_bus_message_get_bus(call), "org.freedesktop.DBus",
                         "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetConnectionUnixUser",
                         error, &reply, "s", name);
  if (r >= 0) r = sd_bus_message_read(reply, "u", &uid);
  sd_bus_message_unref(reply);
  if (r < 0) return r;
  if (holding.count(uid)) {
    held.push_back(sd_bus_message_ref(call));
    return 1;
  }
  const bool allowed =
      std::strcmp(action, "org.kelvane.fancontrol.change") == 0 && denied.count(uid) == 0;
  std::fprintf(stderr, "fake authority: uid %u %s %s\n", uid, allowed ? "allowed" : "denied",
               action);
  return sd_bus_reply_method_return(call, "(bba{ss})", allowed, 0, 0);
}

int Held(sd_bus_message* call, void*, sd_bus_error*) {
  return sd_bus_reply_method_return(call, "u", static_cast<std::uint32_t>(held.size()));
}

const sd_bus_vtable kAuthority[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("CheckAuthorization", "(sa{sv})sa{ss}us", "(bba{ss})", CheckAuthorization, 0),
    SD_BUS_METHOD("Held", "", "u", Held, 0), SD_BUS_VTABLE_END};

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--deny-uid") == 0)
      denied.insert(std::strtoul(argv[++i], nullptr, 10));
    else if (std::strcmp(argv[i], "--hold-uid") == 0)
      holding.insert(std::strtoul(argv[++i], nullptr, 10));
  }
  sd_bus* bus = nullptr;
  if (sd_bus_open_system(&bus) < 0 ||
      sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/PolicyKit1/Authority",
                               "org.freedesktop.PolicyKit1.Authority", kAuthority, nullptr) < 0 ||
      sd_bus_request_name(bus, "org.freedesktop.PolicyKit1", 0) < 0) {
    std::fprintf(stderr, "fake authority: cannot start\n");
    return 1;
  }
  for (;;) {
    int r = sd_bus_process(bus, nullptr);
    if (r < 0) return 1;
    if (r == 0 && sd_bus_wait(bus, UINT64_MAX) < 0) return 1;
  }
}
