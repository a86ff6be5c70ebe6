/*
 * Keeps the daemon's event history and its alert rules. Start loads the history and the rules
 * saved over the bus, then merges them with the configuration's rules. AddRule and RemoveRule
 * change the bus list and write it out before installing it, undoing the change if the write
 * fails. AfterTick, called after each tick, records clock jumps, changes in each control's status
 * flags and outputs taken back by the firmware or another program. It gathers the built-in
 * conditions and every sensor reading for the alert engine, then records each change the engine
 * reports and passes it to the listener.
 */
#include "Timeline.h"

#include "AlertConfiguration.h"
#include "core/support/AtomicFile.h"
#include "core/support/ProfileDocument.h"
#include "Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace kelvaned {
namespace {

// The alerts file is read only up to 1 MiB.
constexpr std::size_t kLargestRulesFile = 1 << 20;

// Whole seconds since the epoch, stamped on each event.
std::uint64_t WallNow() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
}

// One decimal place: 91 shows as "91.0".
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

const SensorReading* FindSensor(const Backend& hardware, const std::string& identity) {
  for (const SensorReading& sensor : hardware.Sensors())
    if (sensor.identity == identity) return &sensor;
  return nullptr;
}

// The control as people know it: its display name, else its fan's label.
std::string ControlName(const OutputDriver& driver, const std::string& identity) {
  // An empty display name falls back to the identity itself.
  const std::string shown = driver.Service().Settings(identity).displayName;
  return shown.empty() ? identity : shown;
}

const char* UnitOf(SensorKind kind) {
  switch (kind) {
    case SensorKind::Temperature:
      return " °C";
    case SensorKind::Fan:
      return " rpm";
    case SensorKind::Voltage:
      return " V";
    case SensorKind::Power:
      return " W";
    case SensorKind::Current:
      return " A";
    case SensorKind::Other:
      return "";
  }
  return "";
}

}  // namespace

double DefaultHysteresis(SensorKind kind, double limit) {
  // Temperatures get a fixed 2 °C band. Other kinds get 2 % of the limit's size: 12 V gives 0.24
  // V, and a limit of -5 gives 0.1.
  return kind == SensorKind::Temperature ? 2.0 : std::fabs(limit) * 0.02;
}

Timeline::Timeline(const DaemonOptions& options)
    : options_(options),
      rulesFile_(options.stateDir / "alerts"),
      events_(options.stateDir / "history" / "events"),
      engine_(std::chrono::duration_cast<std::chrono::seconds>(options.alertRepeat)) {}

void Timeline::Start(const Backend& hardware) {
  // Each problem Load reports is logged, and the start goes on.
  for (const std::string& damage : events_.Load()) Log(damage);
  auto text = core::ReadFileIfPresent(rulesFile_, kLargestRulesFile);
  if (!text) Log(text.Error() + "; the alerts added over the bus are left out");
  const core::ProfileDocument document =
      core::ProfileDocument::Parse(text && text.Value() ? *text.Value() : "");
  for (const std::string& section : document.SectionNames()) {
    auto rule = ReadAlertSection(document, section, AlertOrigin::Bus);
    if (!rule) {
      Log(rulesFile_.string() + ": [" + section + "]: " + rule.Error() + "; left out");
      continue;
    }
    busRules_.push_back(rule.Value());
  }
  // A configured rule whose sensor is absent is only logged; it stays installed.
  for (const AlertRule& rule : options_.alerts)
    if (!FindSensor(hardware, rule.sensor))
      Log("[alert " + rule.name + "]: no sensor " + rule.sensor +
          " on this machine; it waits for one");
  InstallRules();
  Record("start", "", std::string("kelvaned started on the ") + hardware.Name() + " backend");
}

void Timeline::Stop(std::chrono::milliseconds now) {
  Record("stop", "", "kelvaned stopped");
  // `true` writes the history now instead of when it is due.
  events_.WriteIfDue(now, true);
}

void Timeline::SleepChanged(bool asleep, std::chrono::milliseconds now) {
  if (asleep) {
    Record("sleep", "", "the machine goes to sleep; every output given back");
    // Flushed now, before the machine sleeps.
    events_.WriteIfDue(now, true);
  } else {
    Record("resume", "", "the machine woke up; controlling again");
  }
}

void Timeline::Record(const std::string& kind, const std::string& identity,
                      const std::string& text) {
  events_.Record({WallNow(), kind, identity, text});
}

void Timeline::InstallRules() {
  // The configuration's rules go in first, so on a name clash the bus rule stays in busRules_ and
  // in the file but is not installed.
  std::vector<AlertRule> rules = options_.alerts;
  for (const AlertRule& rule : busRules_) {
    const bool taken = std::any_of(rules.begin(), rules.end(), [&rule](const AlertRule& other) {
      return other.name == rule.name;
    });
    if (taken)
      Log("alert " + rule.name + " is in kelvaned.conf too; the configuration's rule counts");
    else
      rules.push_back(rule);
  }
  engine_.SetRules(std::move(rules));
}

core::Status Timeline::SaveBusRules() const {
  return core::WriteFileAtomically(rulesFile_, AlertRulesText(busRules_));
}

core::Status Timeline::AddRule(AlertRule rule, const Backend& hardware) {
  // engine_.Rules() is the installed set, so a name must be new across both origins. Origin and
  // hysteresis are set here, whatever the caller passed.
  if (core::Status named = CheckAlertName(rule.name); !named) return named;
  for (const AlertRule& existing : engine_.Rules())
    if (existing.name == rule.name)
      return core::Failure{"an alert named " + rule.name + " exists; remove it first"};
  const SensorReading* sensor = FindSensor(hardware, rule.sensor);
  if (!sensor) return core::Failure{"no sensor " + rule.sensor + " (see kelvanectl sensors)"};
  if (!std::isfinite(rule.limit)) return core::Failure{"the limit must be a number"};
  if (rule.holdFor > std::chrono::hours(24)) return core::Failure{"for is at most a day"};
  rule.origin = AlertOrigin::Bus;
  rule.hysteresis = DefaultHysteresis(sensor->kind, rule.limit);
  busRules_.push_back(rule);
  // The rule is written before it is installed. On a failed write it is popped again and the
  // engine stays as it was, so file and memory agree.
  if (core::Status saved = SaveBusRules(); !saved) {
    busRules_.pop_back();
    return saved;
  }
  InstallRules();
  return core::Done{};
}

core::Status Timeline::RemoveRule(const std::string& name) {
  // Configured rules cannot be removed over the bus.
  for (const AlertRule& rule : options_.alerts)
    if (rule.name == name)
      return core::Failure{"alert " + name + " lives in kelvaned.conf ([alert " + name +
                           "]); remove it there"};
  auto found = std::find_if(busRules_.begin(), busRules_.end(),
                            [&name](const AlertRule& rule) { return rule.name == name; });
  if (found == busRules_.end()) return core::Failure{"no alert named " + name};
  const AlertRule removed = *found;
  busRules_.erase(found);
  if (core::Status saved = SaveBusRules(); !saved) {
    // On a failed write the removed rule is put back at the end, so the in-memory order can
    // change.
    busRules_.push_back(removed);
    return saved;
  }
  InstallRules();
  return core::Done{};
}

void Timeline::AfterTick(OutputDriver& driver, std::chrono::milliseconds now,
                         std::uint64_t wallNow) {
  WatchClock(wallNow);
  std::vector<BuiltInCondition> conditions;
  WatchControls(driver, conditions);
  // Keyed by sensor identity. A sensor without a value maps to nullopt, every sensor gets a unit,
  // and only non-empty labels are passed.
  std::map<std::string, std::optional<double>> readings;
  std::map<std::string, std::string> labels;
  std::map<std::string, std::string> units;
  for (const SensorReading& sensor : driver.Hardware().Sensors()) {
    readings[sensor.identity] = sensor.value;
    units[sensor.identity] = UnitOf(sensor.kind);
    if (!sensor.label.empty()) labels[sensor.identity] = sensor.label;
    // A chip's own critical limit, crossed: the loudest alarm a sensor has.
    if (sensor.kind == SensorKind::Temperature && sensor.value && sensor.critical &&
        *sensor.value >= *sensor.critical)
      conditions.push_back({"crit", sensor.identity, *sensor.value, *sensor.critical,
                            (sensor.label.empty() ? sensor.identity : sensor.label) + " at " +
                                Number(*sensor.value) + " °C, over its critical " +
                                Number(*sensor.critical) + " °C"});
  }
  for (const AlertChange& change :
       engine_.Observe(now, wallNow, readings, conditions, labels, units)) {
    Record("alert", change.identity,
           change.name + " " + AlertStateName(change.state) + ": " + change.text);
    if (alertListener_) alertListener_(change);
  }
  // Without the force flag, the history decides when to write.
  events_.WriteIfDue(now);
}

void Timeline::WatchControls(OutputDriver& driver, std::vector<BuiltInCondition>& conditions) {
  // Each row pairs a member pointer to a status flag with the event kinds for its start and end. A
  // control with no earlier status counts as all flags off, so a flag already on at first sight
  // records its start.
  struct Edge {
    bool ControlStatus::*flag;
    const char* began;
    const char* ended;
    const char* says;
  };
  static const Edge edges[] = {
      {&ControlStatus::stalled, "stall", "stall-end", "stalled"},
      {&ControlStatus::lostSource, "lost-source", "source-back", "lost its temperature source"},
      {&ControlStatus::critical, "limit", "limit-end",
       "held at full duty: a source is over its limit"},
      {&ControlStatus::slowFan, "slow-fan", "slow-fan-end",
       "turns much slower than its calibration says"},
  };
  for (const ControlDefaults& control : driver.Service().Controls()) {
    const ControlStatus* status = driver.Status(control.identity);
    if (!status) continue;
    const std::string name = ControlName(driver, control.identity);
    auto before = lastStatus_.find(control.identity);
    for (const Edge& edge : edges) {
      const bool now = (*status).*edge.flag;
      const bool was = before != lastStatus_.end() && before->second.*edge.flag;
      if (now != was)
        Record(now ? edge.began : edge.ended, control.identity,
               name + (now ? std::string(" ") + edge.says : std::string(": ") + edge.ended));
    }
    // The driver answers a stall with full duty, so the duty now is the answer, not the cause.
    if (status->stalled)
      conditions.push_back(
          {"stall", control.identity, status->rpm.value_or(0), 0,
           name + (status->duty >= 255
                       ? " stalled; running at full duty"
                       : " stalled at duty " + std::to_string(status->duty * 100 / 255) + " %")});
    if (status->lostSource)
      conditions.push_back({"lost-source", control.identity, 0, 0,
                            name + " lost its temperature source; running at full duty"});
    // Saved after the comparison, so the next tick compares against this one.
    lastStatus_[control.identity] = *status;
    // The driver puts a mode changed behind its back right again; the change is the news.
    if (const OutputHistory* seen = driver.Seen().Of(control.identity)) {
      // operator[] starts an unseen control at 0. A rise records one event per tick, however large
      // it is, including a count already above 0 at first sight.
      unsigned& known = takenBack_[control.identity];
      if (seen->modeTakenBack > known)
        Record("taken-back", control.identity,
               name + " was taken back by the firmware or another program; taken again");
      known = seen->modeTakenBack;
    }
  }
}

void Timeline::WatchClock(std::uint64_t wallNow) {
  // Against the clock that counts sleep too: a night asleep is no jump of the wall clock.
  timespec booted{};
  clock_gettime(CLOCK_BOOTTIME, &booted);
  // Wall milliseconds minus boot-time milliseconds stay constant while both clocks run, sleep
  // included, because CLOCK_BOOTTIME counts suspend. A change means the wall clock was set.
  const std::int64_t offset =
      static_cast<std::int64_t>(wallNow) * 1000 -
      (static_cast<std::int64_t>(booted.tv_sec) * 1000 + booted.tv_nsec / 1000000);
  // Wall seconds are whole, so a second of drift is rounding, not a jump.
  const std::int64_t tolerance = 2000 + options_.tick.count();
  // The first call only stores the offset.
  if (clockOffset_ && std::llabs(offset - *clockOffset_) > tolerance) {
    // For example, a drop of 7200000 ms records "the wall clock jumped back 7200 s".
    const std::int64_t jump = std::llround(static_cast<double>(offset - *clockOffset_) / 1000);
    Record("clock-jump", "",
           std::string("the wall clock jumped ") + (jump > 0 ? "forward " : "back ") +
               std::to_string(std::llabs(jump)) + " s");
  }
  clockOffset_ = offset;
}

}  // namespace kelvaned
