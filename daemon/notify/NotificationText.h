#pragma once
// What a desktop notification says about an alert: the summary names what happened and where,
// the body gives the value, the limit and since when; stalls, lost sources and crossed critical
// limits are urgent.

#include "AlertSignal.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace kelvanenotify {

// The urgency levels of org.freedesktop.Notifications, sent as the byte hint "urgency".
enum class Urgency : std::uint8_t { Low = 0, Normal = 1, Critical = 2 };

struct NotificationText {
  std::string summary;  // plain text
  std::string body;     // the server may read markup: the daemon's words are escaped
  Urgency urgency = Urgency::Normal;
};

// `now` decides whether the start time needs its date; times are shown in local time.
NotificationText ComposeNotification(const AlertSignal& alert, std::time_t now);

}  // namespace kelvanenotify
