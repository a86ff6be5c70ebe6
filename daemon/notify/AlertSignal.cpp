/*
 * Checks an Alert signal's signature, reads its eight arguments into an AlertSignal and maps the
 * state word to AlertState. Any mismatch is reported as a Failure with a readable message.
 */
#include "AlertSignal.h"

#include <cstring>

namespace kelvanenotify {

core::Expected<AlertSignal> ReadAlertSignal(sd_bus_message* signal) {
  // The signature is checked first, so a wrong one yields a message naming it rather than a bare
  // read error.
  if (!sd_bus_message_has_signature(signal, "ssssddts")) {
    const char* signature = sd_bus_message_get_signature(signal, 1);
    return core::Failure{std::string("an Alert signal with the arguments (") +
                         (signature ? signature : "") + ") instead of (ssssddts)"};
  }
  const char *name = nullptr, *state = nullptr, *kind = nullptr, *identity = nullptr,
             *text = nullptr;
  AlertSignal alert;
  const int r = sd_bus_message_read(signal, "ssssddts", &name, &state, &kind, &identity,
                                    &alert.value, &alert.limit, &alert.since, &text);
  if (r < 0) return core::Failure{std::string("an unreadable Alert signal: ") + std::strerror(-r)};
  if (std::strcmp(state, "start") == 0)
    alert.state = AlertState::Start;
  else if (std::strcmp(state, "repeat") == 0)
    alert.state = AlertState::Repeat;
  else if (std::strcmp(state, "end") == 0)
    alert.state = AlertState::End;
  else
    return core::Failure{std::string("an Alert signal with the unknown state \"") + state + '"'};
  // The strings are copied only now; the pointers from sd_bus_message_read point into the message
  // and must not outlive it.
  alert.name = name;
  alert.kind = kind;
  alert.identity = identity;
  alert.text = text;
  return alert;
}

}  // namespace kelvanenotify
