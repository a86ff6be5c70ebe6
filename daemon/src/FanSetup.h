#pragma once
// The fan setup's steps, apart from the daemon: for each output in turn, with every other output
// held where it was, it finds the tachs that follow the output (its fans) and calibrates the
// first of them. Each step drives one duty and waits for the speed to settle (SettleWatch), with
// a timeout; only the output under test ever goes below where it was held.
//
//   phase     | the output under test                  | moves on when
//   ----------+----------------------------------------+--------------------------------------------
//   settling  | held (after a test: back where it was) | every tach settled: the next output's
//             |                                        | baseline
//   top       | full duty                              | every tach settled: each one's top speed
//   pairing   | lowered 90, 80 .. 50 %                 | every tach settled at 50 % (or one of
//   those
//             |                                        | that fell stands): the tachs that fell by
//             |                                        | 15 % follow it; none: not connected
//   descent   | 40, 30 .. 0 %                          | its fan stands: the stop duty lies in the
//             |                                        | last step; still turning at 0 %: a pump
//   start     | from standstill, halving the range     | the range is 2 %: the start duty is the
//             | between the highest duty that did not  | lowest that started it (after a probe
//             | start it and the lowest that did       | that started it, it stands again first)
//   stop      | the start duty, then down in 2 % steps | its fan stands: the stop duty is the step
//             | from the lowest duty it turned at      | before
//   restore   | a start kick if its fan turned before, | (see settling)
//             | then held again                        |
//
// The settled speeds on the way down are the duty->rpm table. With several fans on one output
// the first (the one that fell most) is the one calibrated.

#include "core/support/Expected.h"
#include "FanSetupResult.h"
#include "SettleWatch.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvaned {

// What the setup touches: the outputs under test, held for it by the caller, and every tach.
class SetupRig {
 public:
  virtual ~SetupRig() = default;
  // Every tachometer's reading now, by identity; none for one that did not read.
  virtual TachReadings ReadTachs() = 0;
  virtual core::Status Drive(const std::string& output, int duty) = 0;
};

struct OutputToSetUp {
  std::string identity;
  int heldDuty = 0;  // 0..255: where it is held, and goes back to after its test
};

struct SetupTiming {
  SettleRule settle;
  // The top speed is the calibration's yardstick: it settles closer than the table's speeds.
  double topShare = 0.015;
  std::chrono::milliseconds stepTimeout{15000};
  int coarseStep = 10;  // percent, the table's spacing
  int fineStep = 2;     // percent, for the start and stop duties
};

struct SetupProgress {
  std::string output;
  unsigned percent = 0;  // of the whole run
  std::string step;      // what it does now, in a few words
  friend bool operator==(const SetupProgress&, const SetupProgress&) = default;
};

struct OutputSetupResult {
  std::string output;
  FanPairing pairing;
  std::optional<FanCalibration> calibration;  // none when no fan follows it
};

class FanSetup {
 public:
  // Tach readings that fall by this share of their top speed (and by the floor) follow.
  static constexpr double kFollowShare = 0.15;
  static constexpr double kFollowFloorRpm = 100;
  // A tach at or below this (or 3 % of the fan's top speed) shows a standing fan.
  static constexpr double kStandstillRpm = 50;

  FanSetup(std::vector<OutputToSetUp> outputs, SetupRig& rig, SetupTiming timing = {});

  // One look at the tachs and, when a step is done, the next step; about every 100 ms.
  void Advance(std::chrono::milliseconds now);

  bool Finished() const { return phase_ == Phase::Done; }
  // Why it ended before every output was done (a step that did not settle, a duty refused).
  const std::optional<std::string>& Failure() const { return failure_; }
  SetupProgress Progress() const;
  // The outputs finished since the last call, in order.
  std::vector<OutputSetupResult> TakeResults();

 private:
  enum class Phase {
    Settling,
    Top,
    Pairing,
    Descent,
    Start,
    Standing,    // after a probe that started it: back to standstill before the next
    Restarting,  // the start duty found by a probe that did not start it: turning it again
    Stop,
    Restore,
    Done
  };

  const OutputToSetUp& Current() const { return outputs_[index_]; }
  void Begin(Phase phase, int percent, std::chrono::milliseconds now);
  void BeginAtDuty(Phase phase, int duty, std::chrono::milliseconds now);
  void Fail(std::string why);
  // Every tach that reads has settled (with `share`); otherwise names the first that has not.
  bool AllSettled(std::chrono::milliseconds now, double share,
                  std::string* unsettled = nullptr) const;
  std::optional<double> Primary() const;
  double Standstill() const;
  bool Stands() const;
  std::chrono::milliseconds StartWait() const;

  void OnSettling(std::chrono::milliseconds now);
  void OnPairing(std::chrono::milliseconds now);
  void DecidePairing(std::chrono::milliseconds now);
  void OnDescent(std::chrono::milliseconds now);
  void OnStart(std::chrono::milliseconds now);
  // The start search, from its fan standing at stoodAt_.
  void FindStart(std::chrono::milliseconds now);
  // The next start probe, or the stop search once the start duty is known.
  void ProbeStart(std::chrono::milliseconds now);
  void SearchStop(std::chrono::milliseconds now);
  void OnStop(std::chrono::milliseconds now);
  void OnRestore(std::chrono::milliseconds now);
  void FinishOutput(std::optional<FanCalibration> calibration, std::chrono::milliseconds now);
  FanCalibration Calibration() const;

  const std::vector<OutputToSetUp> outputs_;
  SetupRig& rig_;
  const SetupTiming timing_;
  SettleWatch settle_;
  std::vector<OutputSetupResult> results_;
  std::optional<std::string> failure_;

  Phase phase_ = Phase::Settling;
  bool begun_ = false;
  std::size_t index_ = 0;
  int percent_ = 0;  // of the step under way
  std::chrono::milliseconds stepStart_{0};

  // Of the output under test.
  std::map<std::string, double> baseline_;                      // every tach, as held
  std::map<std::string, double> top_;                           // every tach, at full duty
  std::map<int, std::map<std::string, double>> pairingSpeeds_;  // by percent, every tach
  std::vector<std::string> fans_;                               // the primary first
  std::map<int, int> table_;                                    // percent to the primary's rpm
  int stoodAt_ = 0;       // the coarse step at which its fan stood
  int notStartedAt_ = 0;  // the highest probe that did not start it
  int startedAt_ = 0;     // the lowest probe that did
  int lastTurning_ = 0;   // the lowest duty it was seen turning at
  int startPercent_ = 0;
  bool kicking_ = false;  // restoring: waiting for a stopped fan to turn again
};

}  // namespace kelvaned
