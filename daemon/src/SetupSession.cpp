/*
 * Runs one fan setup inside an sd-event loop. Start checks the requested controls, holds every
 * control it can, builds a FanSetup over the tested ones with this session as its rig, and arms a
 * monotonic timer. Each tick goes through OnStep into Step, which checks the holds, refreshes the
 * hardware, checks temperatures, advances FanSetup, stores finished outputs and reports changed
 * progress. Finish ends a running session: it drops the timer, returns every held output and tells
 * the listener. The destructor returns them without telling anyone.
 */
#include "SetupSession.h"

#include "Log.h"
#include "SetupSafety.h"

#include <algorithm>
#include <ctime>

namespace kelvaned {
namespace {

// Reads the same monotonic clock the timer uses, truncated to whole milliseconds.
std::chrono::milliseconds MonotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::chrono::milliseconds(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// For example, output pwm2 with tach fan2 gives "pwm2: followed by fan2", then the calibration's
// stop and start percent and its top rpm when there is one.
std::string Describe(const OutputSetupResult& result) {
  if (!result.pairing.connected) return result.output + ": no fan follows it (not connected)";
  std::string text = result.output + ": followed by";
  for (const std::string& tach : result.pairing.tachs) text += " " + tach;
  if (const auto& calibration = result.calibration)
    text += "; stops below " + std::to_string(calibration->stopPercent) + " %, starts at " +
            std::to_string(calibration->startPercent) + " %, " +
            std::to_string(calibration->topRpm) + " rpm at full duty";
  return text;
}

}  // namespace

SetupSession::SetupSession(OutputDriver& driver, Listener listener)
    : driver_(driver), listener_(std::move(listener)) {}

core::Expected<std::unique_ptr<SetupSession>> SetupSession::Start(sd_event* loop,
                                                                  OutputDriver& driver,
                                                                  std::vector<std::string> controls,
                                                                  Listener listener,
                                                                  SetupTiming timing) {
  std::vector<std::string> every;
  for (const ControlDefaults& control : driver.Service().Controls())
    every.push_back(control.identity);
  // An empty request means every control, in the order the service lists them.
  if (controls.empty()) controls = every;
  for (const std::string& control : controls) {
    if (std::find(every.begin(), every.end(), control) == every.end())
      return core::Failure{"no control " + control};
    // A name given twice is refused on its first occurrence, before anything is held.
    if (std::count(controls.begin(), controls.end(), control) > 1)
      return core::Failure{control + " is named twice"};
  }

  std::unique_ptr<SetupSession> session(new SetupSession(driver, std::move(listener)));
  session->tested_ = controls;
  std::map<std::string, int> heldAt;
  // Every control is held, not only the tested ones, so untested outputs stay put while others are
  // measured. A tested control that cannot be held aborts the start and returns those already
  // held, while an untested one is only logged.
  for (const std::string& control : every) {
    core::Expected<int> held = driver.HoldForSetup(control);
    const bool tested = std::find(controls.begin(), controls.end(), control) != controls.end();
    if (!held && tested) {
      session->GiveEverythingBack();
      return core::Failure{held.Error()};
    }
    if (!held) {
      // It stays in the firmware's hands: the others are tested beside a fan that may move.
      Log("fan setup: not holding " + control + " (" + held.Error() + ")");
      continue;
    }
    session->held_.push_back(control);
    heldAt[control] = held.Value();
  }
  std::vector<OutputToSetUp> outputs;
  // at() cannot miss here, since every tested control was held or Start already returned.
  for (const std::string& control : controls) outputs.push_back({control, heldAt.at(control)});

  // FanSetup calls back into ReadTachs and Drive through this private base.
  SetupRig& rig = *session;
  session->setup_ = std::make_unique<FanSetup>(std::move(outputs), rig, timing);
  // 100 ms is 100000 µs. The first firing is due at once, and sd-event may coalesce it within
  // 10000 µs.
  const uint64_t period = std::chrono::microseconds(kStep).count();
  int r = sd_event_add_time_relative(loop, core::bus::Out(session->timer_), CLOCK_MONOTONIC, 0,
                                     period / 10, OnStep, session.get());
  if (r >= 0) r = sd_event_source_set_enabled(session->timer_.get(), SD_EVENT_ON);
  if (r < 0) {
    session->GiveEverythingBack();
    return core::Failure{"cannot start the setup's timer"};
  }
  session->running_ = true;
  Log("fan setup started for " + std::to_string(controls.size()) + " outputs");
  return session;
}

// Only a run still going is ended, and the log line appears only while the driver still holds one
// of its outputs.
SetupSession::~SetupSession() {
  if (!running_) return;
  // On the daemon's way out everything was given back already; said only when it was not.
  if (std::any_of(held_.begin(), held_.end(),
                  [this](const std::string& control) { return driver_.Held(control); }))
    Log("fan setup stopped: its bus connection went away; every output is back where it was");
  GiveEverythingBack();
}

void SetupSession::GiveEverythingBack() {
  for (const std::string& control : held_) driver_.ReturnHeld(control);
  held_.clear();
}

int SetupSession::OnStep(sd_event_source* source, uint64_t usec, void* userdata) {
  SetupSession& session = *static_cast<SetupSession*>(userdata);
  session.Step(MonotonicNow());
  // The next firing is set from the scheduled time, not from now, so 1000000 µs becomes 1100000 µs
  // and ticks do not drift. After Finish the source is left untouched.
  if (session.running_)
    sd_event_source_set_time(source, usec + std::chrono::microseconds(kStep).count());
  return 0;
}

void SetupSession::Step(std::chrono::milliseconds now) {
  // Checked first, so nothing drives an output the daemon has already taken back.
  for (const std::string& control : held_)
    if (!driver_.Held(control))
      return Finish(
          false, "the daemon gave " + control + " back meanwhile (a release, a sleep or its exit)");
  driver_.Hardware().Refresh(now);
  // The temperature check comes before Advance, so a hot reading ends the run before any fan is
  // lowered further.
  if (auto hot = TemperatureOverLimit(driver_.Hardware().Sensors())) return Finish(false, *hot);
  setup_->Advance(now);
  StoreResults();
  // StoreResults may have finished the run on a storage failure, and then nothing more is
  // reported.
  if (!running_) return;
  if (setup_->Finished())
    return Finish(!setup_->Failure(), setup_->Failure().value_or(std::string()));
  SetupProgress progress = setup_->Progress();
  // The listener hears progress only when it differs from the last one shown.
  if (progress != shown_) {
    shown_ = progress;
    if (listener_.progress) listener_.progress(progress);
  }
}

// Each result is saved, then applied, then announced. A save failure finishes the run and leaves
// the rest of this batch unstored and unannounced.
void SetupSession::StoreResults() {
  for (OutputSetupResult& result : setup_->TakeResults()) {
    Log("fan setup: " + Describe(result));
    core::Status stored = driver_.Service().SaveSetupResult(
        result.output, std::move(result.pairing), std::move(result.calibration));
    if (!stored) return Finish(false, "cannot store the result: " + stored.Error());
    driver_.ApplySetupResult(result.output);
    if (listener_.outputDone) listener_.outputDone(result.output);
  }
}

// A second Cancel, or one after the run ended, does nothing, so the listener hears the end only
// once.
void SetupSession::Cancel(const std::string& reason) {
  if (running_) Finish(false, reason);
}

void SetupSession::Finish(bool completed, const std::string& reason) {
  // Cleared first, so OnStep stops rescheduling and Cancel becomes a no-op.
  running_ = false;
  timer_.reset();
  GiveEverythingBack();
  Log(completed ? std::string("fan setup finished; every output is back where it was")
                : "fan setup stopped: " + reason + "; every output is back where it was");
  if (listener_.finished) listener_.finished(completed, reason);
}

// Only fan tachs that are not gone are included, and their value may still be empty.
TachReadings SetupSession::ReadTachs() {
  TachReadings tachs;
  for (const SensorReading& sensor : driver_.Hardware().Sensors())
    if (sensor.kind == SensorKind::Fan && !sensor.gone) tachs[sensor.identity] = sensor.value;
  return tachs;
}

core::Status SetupSession::Drive(const std::string& output, int duty) {
  return driver_.DriveHeld(output, duty);
}

}  // namespace kelvaned
