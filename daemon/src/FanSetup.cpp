#include "FanSetup.h"

#include <algorithm>
#include <cmath>

namespace kelvaned {
namespace {

using std::chrono::milliseconds;

constexpr int kFullPercent = 100;
// Pairing lowers the output from full duty down to here, where a fan has lost half its speed.
constexpr int kPairingLowest = 50;
// How long a standing fan is given to show that a probe started it, beyond the tach's own
// cadence; and the bounds of that wait.
constexpr milliseconds kStartShowsWithin{500};
constexpr milliseconds kShortestStartWait{500};
constexpr milliseconds kLongestStartWait{2500};
constexpr milliseconds kUnknownCadenceStartWait{1500};
// A start kick goes a little above the measured start duty.
constexpr int kKickAbove = 5;

std::string Seconds(milliseconds length) { return std::to_string(length.count() / 1000) + " s"; }

}  // namespace

FanSetup::FanSetup(std::vector<OutputToSetUp> outputs, SetupRig& rig, SetupTiming timing)
    : outputs_(std::move(outputs)), rig_(rig), timing_(timing), settle_(timing.settle) {
  if (outputs_.empty()) phase_ = Phase::Done;
}

std::vector<OutputSetupResult> FanSetup::TakeResults() { return std::exchange(results_, {}); }

void FanSetup::Fail(std::string why) {
  failure_ = std::move(why);
  phase_ = Phase::Done;
}

void FanSetup::BeginAtDuty(Phase phase, int duty, milliseconds now) {
  phase_ = phase;
  percent_ = PercentOfDuty(duty);
  stepStart_ = now;
  settle_.Restart(now);
  if (core::Status driven = rig_.Drive(Current().identity, duty); !driven)
    Fail(Current().identity + " refused duty " + std::to_string(duty) + ": " + driven.Error());
}

void FanSetup::Begin(Phase phase, int percent, milliseconds now) {
  BeginAtDuty(phase, DutyOfPercent(percent), now);
  percent_ = percent;
}

bool FanSetup::AllSettled(milliseconds now, double share, std::string* unsettled) const {
  for (const std::string& tach : settle_.Reading())
    if (!settle_.Settled(tach, now, share)) {
      if (unsettled) *unsettled = tach;
      return false;
    }
  return now - stepStart_ >= timing_.settle.window;
}

std::optional<double> FanSetup::Primary() const {
  return fans_.empty() ? std::nullopt : settle_.Latest(fans_.front());
}

double FanSetup::Standstill() const {
  auto top = fans_.empty() ? top_.end() : top_.find(fans_.front());
  return std::max(kStandstillRpm, top == top_.end() ? 0.0 : 0.03 * top->second);
}

bool FanSetup::Stands() const {
  std::optional<double> rpm = Primary();
  return rpm && *rpm <= Standstill();
}

milliseconds FanSetup::StartWait() const {
  std::optional<milliseconds> cadence =
      fans_.empty() ? std::nullopt : settle_.UpdateInterval(fans_.front());
  if (!cadence) return kUnknownCadenceStartWait;
  return std::clamp(*cadence + kStartShowsWithin, kShortestStartWait, kLongestStartWait);
}

void FanSetup::Advance(milliseconds now) {
  if (phase_ == Phase::Done) return;
  settle_.Add(now, rig_.ReadTachs());
  if (!begun_) {
    // Nothing is driven yet: the outputs are where they were held, and settle there first.
    begun_ = true;
    stepStart_ = now;
    settle_.Restart(now);
    return;
  }
  if (now - stepStart_ > timing_.stepTimeout) {
    if (phase_ == Phase::Restore && kicking_)
      return Fail(fans_.front() + " did not start again (" + Current().identity + ")");
    // Until the output's fans are known every tach is waited for, after that its first.
    std::string unsettled = fans_.empty() ? std::string("a tach") : fans_.front();
    if (fans_.empty()) AllSettled(now, timing_.settle.share, &unsettled);
    const std::string where = phase_ == Phase::Settling
                                  ? "every output held where it was"
                                  : Current().identity + " at " + std::to_string(percent_) + " %";
    Fail("the speed of " + unsettled + " did not settle within " + Seconds(timing_.stepTimeout) +
         " (" + where + ")");
    return;
  }
  switch (phase_) {
    case Phase::Settling:
      return OnSettling(now);
    case Phase::Top:
      if (!AllSettled(now, timing_.topShare)) return;
      for (const std::string& tach : settle_.Reading()) top_[tach] = *settle_.Latest(tach);
      return Begin(Phase::Pairing, kFullPercent - timing_.coarseStep, now);
    case Phase::Pairing:
      return OnPairing(now);
    case Phase::Descent:
      return OnDescent(now);
    case Phase::Start:
    case Phase::Standing:
    case Phase::Restarting:
      return OnStart(now);
    case Phase::Stop:
      return OnStop(now);
    case Phase::Restore:
      return OnRestore(now);
    case Phase::Done:
      return;
  }
}

void FanSetup::OnSettling(milliseconds now) {
  if (!AllSettled(now, timing_.settle.share)) return;
  baseline_.clear();
  for (const std::string& tach : settle_.Reading()) baseline_[tach] = *settle_.Latest(tach);
  top_.clear();
  pairingSpeeds_.clear();
  fans_.clear();
  table_.clear();
  Begin(Phase::Top, kFullPercent, now);
}

void FanSetup::OnPairing(milliseconds now) {
  if (!AllSettled(now, timing_.settle.share)) return;
  std::map<std::string, double>& speeds = pairingSpeeds_[percent_];
  for (const std::string& tach : settle_.Reading()) speeds[tach] = *settle_.Latest(tach);
  // A fan that stands already has told where it stops; waiting for 50 % would lose that.
  bool aFollowerStands = false;
  for (const auto& [tach, rpm] : speeds) {
    auto top = top_.find(tach);
    if (top == top_.end()) continue;
    const bool follows = top->second - rpm >= std::max(kFollowFloorRpm, kFollowShare * top->second);
    if (follows && rpm <= std::max(kStandstillRpm, 0.03 * top->second)) aFollowerStands = true;
  }
  if (percent_ <= kPairingLowest || aFollowerStands) return DecidePairing(now);
  Begin(Phase::Pairing, percent_ - timing_.coarseStep, now);
}

void FanSetup::DecidePairing(milliseconds now) {
  const std::map<std::string, double>& lowest = pairingSpeeds_[percent_];
  std::vector<std::pair<double, std::string>> fell;  // by how much, the most first
  for (const auto& [tach, rpm] : lowest) {
    auto top = top_.find(tach);
    if (top == top_.end()) continue;
    const double drop = top->second - rpm;
    if (drop >= std::max(kFollowFloorRpm, kFollowShare * top->second)) fell.push_back({drop, tach});
  }
  std::sort(fell.begin(), fell.end(), std::greater<>());
  for (const auto& [drop, tach] : fell) fans_.push_back(tach);
  if (fans_.empty()) return FinishOutput(std::nullopt, now);

  const std::string& primary = fans_.front();
  table_[kFullPercent] = static_cast<int>(std::lround(top_[primary]));
  for (const auto& [percent, speeds] : pairingSpeeds_) {
    auto speed = speeds.find(primary);
    if (speed != speeds.end()) table_[percent] = static_cast<int>(std::lround(speed->second));
  }
  lastTurning_ = percent_ + timing_.coarseStep;
  if (Stands()) {
    stoodAt_ = percent_;
    table_[percent_] = 0;
    return FindStart(now);
  }
  lastTurning_ = percent_;
  Begin(Phase::Descent, percent_ - timing_.coarseStep, now);
}

void FanSetup::OnDescent(milliseconds now) {
  if (Stands()) {
    stoodAt_ = percent_;
    table_[percent_] = 0;
    return FindStart(now);
  }
  if (!settle_.Settled(fans_.front(), now)) return;
  table_[percent_] = static_cast<int>(std::lround(*Primary()));
  lastTurning_ = percent_;
  if (percent_ > 0) return Begin(Phase::Descent, percent_ - timing_.coarseStep, now);
  // Still turning with no duty at all: a pump, which never stops (and so never needs starting).
  startPercent_ = 0;
  FanCalibration calibration = Calibration();
  calibration.stopPercent = 0;
  FinishOutput(calibration, now);
}

void FanSetup::FindStart(milliseconds now) {
  // It stands now, below its stop duty: every probe starts from standstill.
  notStartedAt_ = stoodAt_;
  startedAt_ = kFullPercent + timing_.fineStep;  // none yet; full duty is the last to try
  ProbeStart(now);
}

void FanSetup::ProbeStart(milliseconds now) {
  if (startedAt_ - notStartedAt_ <= timing_.fineStep) {
    if (startedAt_ > kFullPercent)
      return Fail(fans_.front() + " did not start again at full duty (" + Current().identity + ")");
    startPercent_ = startedAt_;
    if (Stands()) return Begin(Phase::Restarting, startPercent_, now);
    return SearchStop(now);
  }
  int probe = 0;
  if (startedAt_ > kFullPercent) {
    // Nothing started it yet: most fans start a little above where they stopped, so the first
    // probe goes there, and each after it further.
    const int first = lastTurning_ + timing_.coarseStep;
    probe = notStartedAt_ < first ? first : notStartedAt_ + 2 * timing_.coarseStep;
  } else {
    const int halfway = (startedAt_ - notStartedAt_) / 2 / timing_.fineStep * timing_.fineStep;
    probe = notStartedAt_ + std::max(timing_.fineStep, halfway);
  }
  Begin(Phase::Start, std::min(kFullPercent, probe), now);
}

void FanSetup::OnStart(milliseconds now) {
  if (phase_ == Phase::Standing) {
    if (Stands()) ProbeStart(now);
    return;
  }
  if (phase_ == Phase::Restarting) {
    if (!Stands()) SearchStop(now);
    return;
  }
  if (!Stands()) {
    startedAt_ = percent_;
    if (startedAt_ - notStartedAt_ <= timing_.fineStep) return ProbeStart(now);
    return Begin(Phase::Standing, stoodAt_, now);
  }
  if (now - stepStart_ < StartWait()) return;
  notStartedAt_ = percent_;
  ProbeStart(now);
}

void FanSetup::SearchStop(milliseconds now) {
  // It turns at the start duty, and was seen turning at lastTurning_ on the way down.
  lastTurning_ = std::min(lastTurning_, startPercent_);
  if (lastTurning_ - timing_.fineStep <= stoodAt_) {
    FanCalibration calibration = Calibration();
    calibration.stopPercent = lastTurning_;
    return FinishOutput(calibration, now);
  }
  Begin(Phase::Stop, lastTurning_ - timing_.fineStep, now);
}

void FanSetup::OnStop(milliseconds now) {
  const bool stands = Stands();
  // Only a fan that stands falls all the way: one that holds its speed or still gains (just
  // started) turns above its stop duty, whatever speed it ends at.
  const std::optional<double> trend = settle_.Trend(fans_.front(), now);
  const bool turns = settle_.Settled(fans_.front(), now) || (trend && *trend >= 0);
  if (!stands && !turns) return;
  if (!stands) lastTurning_ = percent_;
  if (stands || percent_ - timing_.fineStep <= stoodAt_) {
    FanCalibration calibration = Calibration();
    calibration.stopPercent = lastTurning_;
    return FinishOutput(calibration, now);
  }
  Begin(Phase::Stop, percent_ - timing_.fineStep, now);
}

FanCalibration FanSetup::Calibration() const {
  FanCalibration calibration;
  calibration.startPercent = startPercent_;
  calibration.topRpm = table_.count(kFullPercent) ? table_.at(kFullPercent) : 0;
  for (int percent = 0; percent <= kFullPercent; percent += timing_.coarseStep) {
    auto measured = table_.find(percent);
    // Below where it stood on the way down, it stands.
    calibration.table.push_back({percent, measured != table_.end() ? measured->second : 0});
  }
  return calibration;
}

void FanSetup::FinishOutput(std::optional<FanCalibration> calibration, milliseconds now) {
  OutputSetupResult result;
  result.output = Current().identity;
  result.pairing.connected = !fans_.empty();
  result.pairing.tachs = fans_;
  if (calibration) startPercent_ = calibration->startPercent;
  result.calibration = std::move(calibration);
  results_.push_back(std::move(result));

  // A fan that turned before its test and stands now may not start again at its held duty (it
  // may lie between its stop and start duties): it gets a start kick first.
  auto before = fans_.empty() ? baseline_.end() : baseline_.find(fans_.front());
  kicking_ = before != baseline_.end() && before->second > Standstill() && Stands();
  if (kicking_)
    return BeginAtDuty(Phase::Restore,
                       std::max(Current().heldDuty,
                                DutyOfPercent(std::min(kFullPercent, startPercent_ + kKickAbove))),
                       now);
  BeginAtDuty(Phase::Restore, Current().heldDuty, now);
}

void FanSetup::OnRestore(milliseconds now) {
  if (kicking_) {
    if (Stands()) return;
    kicking_ = false;
    return BeginAtDuty(Phase::Restore, Current().heldDuty, now);
  }
  // Where it was held and turning if it turned: the last output needs no more.
  if (index_ + 1 == outputs_.size()) {
    phase_ = Phase::Done;
    return;
  }
  ++index_;
  phase_ = Phase::Settling;
  OnSettling(now);
}

SetupProgress FanSetup::Progress() const {
  SetupProgress progress;
  if (outputs_.empty()) return progress;
  progress.output = Current().identity;
  double within = 0;  // of the output under test
  const std::string at = " (" + std::to_string(percent_) + " %)";
  switch (phase_) {
    case Phase::Settling:
      progress.step = "waiting for the fans to settle";
      break;
    case Phase::Top:
      progress.step = "measuring the top speed";
      within = 0.05;
      break;
    case Phase::Pairing:
      progress.step = "pairing: lowering it, watching every tach" + at;
      within = 0.1 + 0.3 * (kFullPercent - percent_) / (kFullPercent - kPairingLowest);
      break;
    case Phase::Descent:
      progress.step = "measuring its speeds" + at;
      within = 0.45;
      break;
    case Phase::Start:
    case Phase::Standing:
      progress.step = "finding the start duty" + at;
      within = 0.6;
      break;
    case Phase::Restarting:
    case Phase::Stop:
      progress.step = "finding the stop duty" + at;
      within = 0.75;
      break;
    case Phase::Restore:
      progress.step = "putting it back";
      within = 0.9;
      break;
    case Phase::Done:
      progress.step = failure_ ? "stopped" : "done";
      within = 1;
      break;
  }
  const double done = (static_cast<double>(index_) + within) / outputs_.size();
  progress.percent = static_cast<unsigned>(std::lround(100 * std::clamp(done, 0.0, 1.0)));
  return progress;
}

}  // namespace kelvaned
