#pragma once
// The daemon's Alert signal as the agent reads it: Alert(s name, s state, s kind, s identity,
// d value, d limit, t since, s text), state "start", "repeat" or "end".

#include "core/support/Expected.h"

#include <systemd/sd-bus.h>

#include <cstdint>
#include <string>

namespace kelvanenotify {

enum class AlertState { Start, Repeat, End };

struct AlertSignal {
  std::string name;
  AlertState state = AlertState::Start;
  std::string kind;      // "rule", "stall", "lost-source", "crit"; others are shown as rules
  std::string identity;  // the sensor or control, "" when none
  double value = 0;      // not finite when there is no reading
  double limit = 0;
  std::uint64_t since = 0;  // unix seconds; 0 when unknown
  std::string text;         // the daemon's one-line summary

  // One alert's notifications replace each other; another alert gets its own.
  std::string Key() const { return name + '\n' + identity; }
};

// Reads an Alert signal's arguments; a wrong signature or an unknown state is a failure.
core::Expected<AlertSignal> ReadAlertSignal(sd_bus_message* signal);

}  // namespace kelvanenotify
