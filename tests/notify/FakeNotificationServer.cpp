// A stand-in for the desktop's notification server on a private session bus: it owns
// org.freedesktop.Notifications and prints each Notify call as one line,
//   notify id=N replaces=R urgency=U summary=TEXT|body=TEXT
// (new lines in the body as "\n"), answering with ids counted from --first-id (default 1).
#include <systemd/sd-bus.h>
#include <systemd/sd-event.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::uint32_t nextId = 1;

std::string OneLine(const char* text) {
  std::string line;
  for (const char* c = text; *c; ++c) line += *c == '\n' ? std::string("\\n") : std::string(1, *c);
  return line;
}

// The urgency byte among the hints; -1 when it is missing or not a byte.
int ReadHints(sd_bus_message* call) {
  int urgency = -1;
  if (sd_bus_message_enter_container(call, 'a', "{sv}") < 0) return -1;
  while (sd_bus_message_enter_container(call, 'e', "sv") > 0) {
    const char* key = nullptr;
    sd_bus_message_read(call, "s", &key);
    const char* type = nullptr;
    sd_bus_message_peek_type(call, nullptr, &type);
    if (std::strcmp(key, "urgency") == 0 && type && std::strcmp(type, "y") == 0) {
      std::uint8_t value = 0;
      sd_bus_message_read(call, "v", "y", &value);
      urgency = value;
    } else {
      sd_bus_message_skip(call, "v");
    }
    sd_bus_message_exit_container(call);
  }
  sd_bus_message_exit_container(call);
  return urgency;
}

int Notify(sd_bus_message* call, void*, sd_bus_error*) {
  const char *application, *icon, *summary, *body;
  std::uint32_t replaces = 0;
  int r = sd_bus_message_read(call, "susss", &application, &replaces, &icon, &summary, &body);
  if (r < 0) return r;
  r = sd_bus_message_skip(call, "as");
  if (r < 0) return r;
  const int urgency = ReadHints(call);
  std::int32_t expires = 0;
  r = sd_bus_message_read(call, "i", &expires);
  if (r < 0) return r;
  const std::uint32_t id = replaces != 0 ? replaces : nextId++;
  std::printf("notify id=%u replaces=%u urgency=%d summary=%s|body=%s\n", id, replaces, urgency,
              summary, OneLine(body).c_str());
  std::fflush(stdout);
  return sd_bus_reply_method_return(call, "u", id);
}

const sd_bus_vtable kNotifications[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", Notify, 0),
    SD_BUS_VTABLE_END,
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--first-id") == 0)
    nextId = std::strtoul(argv[2], nullptr, 10);
  sd_event* loop = nullptr;
  sd_bus* bus = nullptr;
  if (sd_event_default(&loop) < 0 || sd_bus_open_user(&bus) < 0 ||
      sd_bus_attach_event(bus, loop, 0) < 0 ||
      sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/Notifications",
                               "org.freedesktop.Notifications", kNotifications, nullptr) < 0 ||
      sd_bus_request_name(bus, "org.freedesktop.Notifications", 0) < 0) {
    std::fprintf(stderr, "fake notification server: cannot start\n");
    return 1;
  }
  return sd_event_loop(loop) < 0 ? 1 : 0;
}
