/*
 * Runs AlertEngine's state machine for the configured rules and for the built-in conditions the
 * caller passes in. For each rule, Observe keeps a Tracked record in tracked_, keyed by the rule's
 * name, and moves it through idle, pending and active, emitting changes for start, repeat and end.
 * For built-ins, it keys builtIns_ by kind and identity. A built-in starts or repeats while its
 * condition is present and ends on the first tick the condition is missing. SetRules decides which
 * rules Observe walks, and Statuses reads both maps without changing them.
 */
#include "AlertEngine.h"

#include <cstdio>
#include <set>

namespace kelvaned {
namespace {

std::string Number(double value) {
  char text[32];
  // %g drops trailing zeros: a limit of 80 prints as "80", and 80.5 as "80.5".
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Strictly past the limit: with above = 80, a reading of exactly 80 is not over.
bool Over(const AlertRule& rule, double value) {
  return rule.direction == AlertDirection::Above ? value > rule.limit : value < rule.limit;
}

// Back past the limit by the hysteresis, so a reading hovering at the limit does not flap.
bool Recovered(const AlertRule& rule, double value) {
  // With above 80 and hysteresis 2, the alert ends only at 78 or less; any reading above 78 keeps
  // an active alert active.
  return rule.direction == AlertDirection::Above ? value <= rule.limit - rule.hysteresis
                                                 : value >= rule.limit + rule.hysteresis;
}

}  // namespace

const char* DirectionName(AlertDirection direction) {
  return direction == AlertDirection::Above ? "above" : "below";
}

const char* AlertStateName(AlertState state) {
  switch (state) {
    case AlertState::Start:
      return "start";
    case AlertState::Repeat:
      return "repeat";
    case AlertState::End:
      return "end";
  }
  // Reached only for a value outside the enum's three cases.
  return "";
}

std::string AlertText(const AlertRule& rule, const std::string& sensorName, double value,
                      const std::string& unit) {
  // A rule above 80 for 2 s, shown as "CPU" with unit " °C" and a value of 81, gives "CPU above 80
  // °C for 2 s (now 81 °C)".
  return sensorName + " " + DirectionName(rule.direction) + " " + Number(rule.limit) + unit +
         " for " + std::to_string(rule.holdFor.count()) + " s (now " + Number(value) + unit + ")";
}

void AlertEngine::SetRules(std::vector<AlertRule> rules) {
  rules_ = std::move(rules);
  // The map is rebuilt, so the states of dropped rules vanish. A rule that keeps its name keeps
  // its state even if its limit or sensor changed.
  std::map<std::string, Tracked> kept;
  for (const AlertRule& rule : rules_)
    if (auto found = tracked_.find(rule.name); found != tracked_.end())
      kept[rule.name] = found->second;
  tracked_ = std::move(kept);
}

std::vector<AlertChange> AlertEngine::Observe(
    std::chrono::milliseconds now, std::uint64_t wallNow,
    const std::map<std::string, std::optional<double>>& readings,
    const std::vector<BuiltInCondition>& conditions,
    const std::map<std::string, std::string>& labels,
    const std::map<std::string, std::string>& units) {
  std::vector<AlertChange> changes;
  for (const AlertRule& rule : rules_) {
    // operator[] creates an idle record the first time a rule is seen.
    Tracked& tracked = tracked_[rule.name];
    auto reading = readings.find(rule.sensor);
    const std::optional<double> value =
        reading != readings.end() ? reading->second : std::optional<double>();
    // lastValue keeps the latest good reading, so Statuses still has one after a tick in which the
    // sensor did not read.
    if (value) tracked.lastValue = value;
    auto label = labels.find(rule.sensor);
    const std::string& shown = label != labels.end() ? label->second : rule.sensor;
    auto unit = units.find(rule.sensor);
    const std::string shownUnit = unit != units.end() ? unit->second : "";
    auto change = [&](AlertState state) {
      // value_or(0) puts 0 in the change when the sensor did not read this tick.
      changes.push_back({rule.name, state, "rule", rule.sensor, value.value_or(0), rule.limit,
                         tracked.since, AlertText(rule, shown, value.value_or(0), shownUnit)});
      // Every start, repeat and end resets the repeat clock.
      tracked.lastSaid = now;
    };
    if (tracked.active) {
      // An unread sensor cannot end the alert; the alert goes on repeating.
      if (value && Recovered(rule, *value)) {
        change(AlertState::End);
        tracked.active = false;
        tracked.pendingSince.reset();
      } else if (now - tracked.lastSaid >= repeatEvery_) {
        // now is in milliseconds and repeatEvery_ in seconds, and chrono compares them correctly:
        // with 300 s, an alert last said at 1000 s repeats on the first tick at or after 1300 s.
        change(AlertState::Repeat);
      }
      continue;
    }
    if (!value || !Over(rule, *value)) {
      tracked.pendingSince.reset();
      continue;
    }
    // pendingSince marks the first tick over the limit. Any tick under the limit, or unread,
    // clears it above, so the hold must be unbroken.
    if (!tracked.pendingSince) tracked.pendingSince = now;
    // With for = 0, the alert starts on the first tick over the limit.
    if (now - *tracked.pendingSince >= rule.holdFor) {
      tracked.active = true;
      // The wall-clock start is set before change(), so the Start change carries it.
      tracked.since = wallNow;
      change(AlertState::Start);
    }
  }

  std::set<std::string> present;
  for (const BuiltInCondition& condition : conditions) {
    const std::string key = condition.kind + " " + condition.identity;
    present.insert(key);
    // fresh is true only for a key not already held, and that is what makes this tick a start.
    auto [found, fresh] = builtIns_.try_emplace(key);
    BuiltIn& builtIn = found->second;
    builtIn.condition = condition;
    // The condition is stored before this check, so an end reports the value and text of the
    // latest tick even when the repeat was skipped.
    if (!fresh && now - builtIn.lastSaid < repeatEvery_) continue;
    if (fresh) builtIn.since = wallNow;
    changes.push_back({key, fresh ? AlertState::Start : AlertState::Repeat, condition.kind,
                       condition.identity, condition.value, condition.limit, builtIn.since,
                       condition.text});
    builtIn.lastSaid = now;
  }
  // Every held key missing from this tick's conditions ends and is erased, so a condition that
  // comes back starts again with a new since.
  for (auto it = builtIns_.begin(); it != builtIns_.end();) {
    if (present.count(it->first)) {
      ++it;
      continue;
    }
    // The state says it is over; the text keeps saying what it was, as a rule's end does.
    const BuiltInCondition& condition = it->second.condition;
    changes.push_back({it->first, AlertState::End, condition.kind, condition.identity,
                       condition.value, condition.limit, it->second.since, condition.text});
    it = builtIns_.erase(it);
  }
  return changes;
}

std::vector<AlertStatus> AlertEngine::Statuses() const {
  std::vector<AlertStatus> statuses;
  for (const AlertRule& rule : rules_) {
    AlertStatus status{rule, "rule", false, 0, std::nullopt};
    if (auto found = tracked_.find(rule.name); found != tracked_.end()) {
      status.active = found->second.active;
      // since is reported only while the alert is active; an idle rule shows 0.
      status.since = found->second.active ? found->second.since : 0;
      status.lastValue = found->second.lastValue;
    }
    statuses.push_back(status);
  }
  for (const auto& [name, builtIn] : builtIns_) {
    // A built-in has no rule of its own, so one is built for its status line, with hysteresis 0
    // and the default direction and hold.
    AlertRule rule;
    rule.name = name;
    rule.sensor = builtIn.condition.identity;
    rule.limit = builtIn.condition.limit;
    rule.hysteresis = 0;
    rule.origin = AlertOrigin::BuiltIn;
    statuses.push_back(
        {rule, builtIn.condition.kind, true, builtIn.since, builtIn.condition.value});
  }
  return statuses;
}

}  // namespace kelvaned
