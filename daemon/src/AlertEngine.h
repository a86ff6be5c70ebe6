#pragma once
// Alerts from readings, with no clock or bus of its own: each tick the caller hands it the
// monotonic time, the wall time and what it read, and gets back the alerts that started,
// repeated or ended. A rule's alert, by state:
//
//   state     reading                                   next      said
//   idle      over the limit                            pending   -
//   pending   back under the limit, or unread           idle      -
//   pending   over the limit for `for` seconds          active    start
//   active    past the limit by the hysteresis          idle      end
//   active    `repeat` since it was last said           active    repeat
//
// ("over" is above or below, as the rule says; an unread sensor leaves an active alert active).
// The built-in alerts (stall, lost source, crit) follow conditions the control loop already
// waited for: they start the tick a condition appears, and end the tick it is gone.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvaned {

enum class AlertDirection { Above, Below };
const char* DirectionName(AlertDirection direction);

// Where a rule comes from: only the ones added over the bus may be removed there.
enum class AlertOrigin { Configuration, Bus, BuiltIn };

struct AlertRule {
  std::string name;
  std::string sensor;  // identity
  AlertDirection direction = AlertDirection::Above;
  double limit = 0;
  std::chrono::seconds holdFor{0};
  double hysteresis = 2;
  AlertOrigin origin = AlertOrigin::Bus;
};

// A condition the control loop found this tick, for a built-in alert.
struct BuiltInCondition {
  std::string kind;      // "stall", "lost-source" or "crit"
  std::string identity;  // the control or sensor
  double value = 0;
  double limit = 0;
  std::string text;  // what it is, for people
};

enum class AlertState { Start, Repeat, End };
const char* AlertStateName(AlertState state);

struct AlertChange {
  std::string name;
  AlertState state = AlertState::Start;
  std::string kind;  // "rule" or the built-in's kind
  std::string identity;
  double value = 0;
  double limit = 0;
  std::uint64_t since = 0;  // wall clock, unix seconds, when the alert started
  std::string text;
};

// One line of ListAlerts.
struct AlertStatus {
  AlertRule rule;
  std::string kind;
  bool active = false;
  std::uint64_t since = 0;
  std::optional<double> lastValue;
};

class AlertEngine {
 public:
  explicit AlertEngine(std::chrono::seconds repeatEvery) : repeatEvery_(repeatEvery) {}

  // Replaces the rules; an alert of a rule that stays (same name) keeps its state, one of a rule
  // that goes is dropped without an end (its removal is the news).
  void SetRules(std::vector<AlertRule> rules);
  const std::vector<AlertRule>& Rules() const { return rules_; }

  // `readings` holds each sensor's value (none when it did not read); `labels` names sensors
  // for the texts (identity when missing) and `units` gives their units (" °C", " rpm", ...).
  std::vector<AlertChange> Observe(std::chrono::milliseconds now, std::uint64_t wallNow,
                                   const std::map<std::string, std::optional<double>>& readings,
                                   const std::vector<BuiltInCondition>& conditions,
                                   const std::map<std::string, std::string>& labels = {},
                                   const std::map<std::string, std::string>& units = {});

  // Every rule and every active built-in alert.
  std::vector<AlertStatus> Statuses() const;

 private:
  struct Tracked {
    bool active = false;
    std::optional<std::chrono::milliseconds> pendingSince;
    std::chrono::milliseconds lastSaid{0};
    std::uint64_t since = 0;
    std::optional<double> lastValue;
  };
  struct BuiltIn {
    BuiltInCondition condition;
    std::chrono::milliseconds lastSaid{0};
    std::uint64_t since = 0;
  };

  const std::chrono::seconds repeatEvery_;
  std::vector<AlertRule> rules_;
  std::map<std::string, Tracked> tracked_;   // by rule name
  std::map<std::string, BuiltIn> builtIns_;  // by "kind identity"
};

// A one-line summary: "CPU temperature above 80 °C for 2 s (now 81 °C)".
std::string AlertText(const AlertRule& rule, const std::string& sensorName, double value,
                      const std::string& unit = "");

}  // namespace kelvaned
