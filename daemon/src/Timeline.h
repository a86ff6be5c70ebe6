#pragma once
// The daemon's record of what happened and its alerts: after each control tick it turns what
// changed (a stall, a lost source, a crossed limit, a clock that jumped) into events, feeds the
// readings to the alert engine, and keeps the alert rules (the configuration's and those added
// over the bus, which live in the state folder's `alerts` file).

#include "AlertEngine.h"
#include "DaemonOptions.h"
#include "EventLog.h"
#include "OutputDriver.h"

#include <functional>
#include <optional>

namespace kelvaned {

class Timeline {
 public:
  explicit Timeline(const DaemonOptions& options);

  // Reads what an earlier run left (events, rules added over the bus) and records the start.
  void Start(const Backend& hardware);
  // Records the stop and writes every event out.
  void Stop(std::chrono::milliseconds now);

  void AfterTick(OutputDriver& driver, std::chrono::milliseconds now, std::uint64_t wallNow);
  // Sleep and resume as events; what is recorded goes to disk before the machine sleeps.
  void SleepChanged(bool asleep, std::chrono::milliseconds now);
  // An event stamped with the wall clock now.
  void Record(const std::string& kind, const std::string& identity, const std::string& text);

  void OnAlert(std::function<void(const AlertChange&)> listener) {
    alertListener_ = std::move(listener);
  }
  void OnEvent(std::function<void(const Event&)> listener) {
    events_.OnRecord(std::move(listener));
  }

  const EventLog& Events() const { return events_; }
  std::vector<AlertStatus> Alerts() const { return engine_.Statuses(); }
  // A rule from the bus, kept across restarts; refused with a reason: a bad name or value, a
  // name taken, a sensor this machine does not have.
  core::Status AddRule(AlertRule rule, const Backend& hardware);
  // Only rules added over the bus go; the configuration's live in kelvaned.conf.
  core::Status RemoveRule(const std::string& name);

 private:
  void InstallRules();
  core::Status SaveBusRules() const;
  void WatchControls(OutputDriver& driver, std::vector<BuiltInCondition>& conditions);
  void WatchClock(std::uint64_t wallNow);

  const DaemonOptions& options_;
  const std::filesystem::path rulesFile_;
  EventLog events_;
  AlertEngine engine_;
  std::vector<AlertRule> busRules_;
  std::map<std::string, ControlStatus> lastStatus_;  // by control identity
  std::map<std::string, unsigned> takenBack_;        // modes found changed, by control identity
  std::optional<std::int64_t> clockOffset_;          // wall minus boot time, in milliseconds
  std::function<void(const AlertChange&)> alertListener_;
};

// How far back past its limit a reading must go before a rule's alert ends, when not given:
// 2 degrees for a temperature, else 2 % of the limit.
double DefaultHysteresis(SensorKind kind, double limit);

}  // namespace kelvaned
