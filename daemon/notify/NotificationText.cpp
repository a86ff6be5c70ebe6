/*
 * Turns one AlertSignal into the summary, body and urgency of a desktop notification.
 * ComposeNotification picks a place (the identity, else the name) and a headline (the daemon's
 * text, else a phrase for the kind). It builds the body from the helpers above it: a unit taken
 * from the kind or the feature, each number formatted to suit that unit, and the start time in
 * local time. Only the body goes through EscapeMarkup.
 */
#include "NotificationText.h"

#include <cmath>
#include <cstdio>

namespace kelvanenotify {
namespace {

// Only these three kinds can make a notification Critical; any other kind stays Normal.
bool IsUrgentKind(const std::string& kind) {
  return kind == "stall" || kind == "lost-source" || kind == "crit";
}

// Said when the daemon sent no text of its own.
std::string KindPhrase(const AlertSignal& alert) {
  if (alert.kind == "stall") return "Fan stalled";
  if (alert.kind == "lost-source") return "Temperature source lost";
  if (alert.kind == "crit") return "Critical temperature";
  return "Alert \"" + alert.name + "\"";
}

// The unit of a reading, from the kind or the feature its identity names (chip/temp2, chip/fan1).
std::string UnitOf(const AlertSignal& alert) {
  if (alert.kind == "stall") return "rpm";
  if (alert.kind == "crit") return "°C";
  // The feature is whatever follows the last '/', or the whole identity when there is none, so
  // "chip/temp2" gives "temp2" and reads as °C.
  const std::size_t slash = alert.identity.rfind('/');
  const std::string feature =
      slash == std::string::npos ? alert.identity : alert.identity.substr(slash + 1);
  auto startsWith = [&](const char* prefix) { return feature.rfind(prefix, 0) == 0; };
  if (startsWith("temp")) return "°C";
  if (startsWith("fan")) return "rpm";
  if (startsWith("in")) return "V";
  if (startsWith("power")) return "W";
  if (startsWith("curr")) return "A";
  // An unknown feature gets no unit, and Reading then prints the bare number with %g.
  return "";
}

std::string Reading(double value, const std::string& unit) {
  // NaN or infinity prints as "no reading", with no unit after it.
  if (!std::isfinite(value)) return "no reading";
  char text[64];
  // Precision follows the unit: rpm as a whole number (1234.6 gives "1235"), V and A to three
  // decimals (12 gives "12.000"), no unit as %g, and anything else (°C, W) to one decimal.
  if (unit == "rpm")
    std::snprintf(text, sizeof text, "%.0f", value);
  else if (unit == "V" || unit == "A")
    std::snprintf(text, sizeof text, "%.3f", value);
  else if (unit.empty())
    std::snprintf(text, sizeof text, "%g", value);
  else
    std::snprintf(text, sizeof text, "%.1f", value);
  return unit.empty() ? text : std::string(text) + " " + unit;
}

std::string LocalTime(std::uint64_t seconds, std::time_t now) {
  const std::time_t when = static_cast<std::time_t>(seconds);
  std::tm at{}, today{};
  localtime_r(&when, &at);
  localtime_r(&now, &today);
  // Same year and same day of the year in local time counts as today, so only the time is shown;
  // otherwise the day and month come first.
  const bool sameDay = at.tm_year == today.tm_year && at.tm_yday == today.tm_yday;
  char text[64];
  std::strftime(text, sizeof text, sameDay ? "%H:%M:%S" : "%d %b %H:%M:%S", &at);
  return text;
}

std::string EscapeMarkup(const std::string& text) {
  std::string escaped;
  // Only &, < and > are replaced, byte by byte; UTF-8 sequences pass through unchanged, since none
  // of their bytes match.
  for (char c : text) {
    if (c == '&')
      escaped += "&amp;";
    else if (c == '<')
      escaped += "&lt;";
    else if (c == '>')
      escaped += "&gt;";
    else
      escaped += c;
  }
  return escaped;
}

}  // namespace

NotificationText ComposeNotification(const AlertSignal& alert, std::time_t now) {
  NotificationText notification;
  const std::string where = alert.identity.empty() ? alert.name : alert.identity;
  // With no text of its own, a stall on "chip/fan1" reads "Fan stalled: chip/fan1".
  const std::string what = alert.text.empty() ? KindPhrase(alert) + ": " + where : alert.text;
  // The end keeps the same headline with "Over: " in front, so the replacing bubble names the
  // alert that ended.
  notification.summary = alert.state == AlertState::End ? "Over: " + what : what;

  const std::string unit = UnitOf(alert);
  std::string body = EscapeMarkup(where);
  // The name is added only when it differs from the place, so an alert known only by its name is
  // not said twice.
  if (where != alert.name) body += " (" + EscapeMarkup(alert.name) + ")";
  // Value and limit share one unit: 81.23 against 80 on a temp feature gives "81.2 °C, limit 80.0
  // °C".
  body += "\n" + Reading(alert.value, unit) + ", limit " + Reading(alert.limit, unit);
  // A since of 0 leaves the time line out.
  if (alert.since != 0)
    body += std::string(alert.state == AlertState::End ? "\nit had lasted since " : "\nsince ") +
            LocalTime(alert.since, now);
  notification.body = body;
  // The end is news, not an emergency: it replaces the urgent bubble with one that may go.
  notification.urgency = IsUrgentKind(alert.kind) && alert.state != AlertState::End
                             ? Urgency::Critical
                             : Urgency::Normal;
  return notification;
}

}  // namespace kelvanenotify
