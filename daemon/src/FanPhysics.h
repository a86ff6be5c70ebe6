#pragma once
// Fans behind pwm outputs, as a board has them: which output drives which fan (pairs may be
// crossed, a header may be empty), the duty a standing fan needs to start and the duty below
// which a turning one stops, its speed over duty, the lag with which it follows, pumps that never
// stop, tachs that update only now and then, and the firmware's own duty in the automatic modes.
// Written once for the simulated board and the tests' fake machine. No clock inside: time moves
// only by Step, so a run is the same every time (the optional noise is seeded).
//
// Duties are raw register values 0..255 (what pwmN holds); a fan's thresholds are in percent of
// full duty, as people state them ("starts at 35 %, stops below 23 %").

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace kelvaned {

// The firmware's duty in the automatic modes (pwmN_enable 2 and up): baseDuty at and below
// fromCelsius, climbing by dutyPerDegree above it, at most 255.
struct FirmwareCurve {
  double fromCelsius = 40;
  int baseDuty = 60;
  double dutyPerDegree = 5;
  // A GPU's zero-rpm idle: duty 0 (its fan stands) while the temperature is below this.
  std::optional<double> idleBelowCelsius;
};

// One pwm output: its registers when the machine starts, and what its firmware does.
struct OutputTraits {
  int duty = 128;  // pwmN
  int mode = 2;    // pwmN_enable: 0 full speed, 1 manual, 2 and up automatic
  FirmwareCurve firmware;
};

enum class FanKind {
  Fan,      // stands below its stop duty
  Pump,     // never stops: turns at floorRpm or more even at duty 0
  Nothing,  // an empty header: its tach reads 0
};

// What is plugged into one fan header (tach fanN, N = its place in the list + 1).
struct FanTraits {
  FanKind kind = FanKind::Fan;
  std::size_t output = 0;    // the output that drives it (index into the outputs)
  double startPercent = 30;  // a standing fan starts at or above this duty
  double stopPercent = 20;   // a turning fan stops below this duty (below startPercent)
  double topRpm = 1800;      // at full duty
  // The speed between the stop duty and full: (percent, rpm) points, ascending. Empty: the rpm
  // is proportional to the duty (topRpm at 100 %).
  std::vector<std::pair<double, double>> curve;
  double floorRpm = 0;      // a pump's speed at duty 0
  double lagSeconds = 1.0;  // time constant of the approach to the target speed
  // How often the tach takes a new reading (some drivers: once a second); 0: every Step.
  std::chrono::milliseconds tachPeriod{0};

  // A fan on `output` that starts at startPercent, stops below stopPercent, topRpm at full.
  static FanTraits Fan(std::size_t output, double startPercent, double stopPercent, double topRpm);
  // A pump on `output`: floorRpm at duty 0, topRpm at full.
  static FanTraits Pump(std::size_t output, double floorRpm, double topRpm);
  // A header with nothing plugged in.
  static FanTraits Empty();
};

class FanPhysics {
 public:
  // `noiseSeed`: each tach reading wobbles by up to +-1 %, the same way for the same seed;
  // none: exact readings.
  FanPhysics(std::vector<OutputTraits> outputs, std::vector<FanTraits> fans,
             std::optional<std::uint32_t> noiseSeed = std::nullopt);

  std::size_t OutputCount() const { return outputs_.size(); }
  std::size_t FanCount() const { return fans_.size(); }
  const FanTraits& Fan(std::size_t fan) const { return fans_.at(fan).traits; }

  // The registers, as a driver's files hold them: what was written reads back.
  void WriteDuty(std::size_t output, int duty);  // clamped to 0..255
  void WriteMode(std::size_t output, int mode);
  int Duty(std::size_t output) const { return outputs_.at(output).duty; }
  int Mode(std::size_t output) const { return outputs_.at(output).mode; }
  // The duty the output's fans get now: 255 in mode 0, pwmN in mode 1, the firmware's in 2+.
  int AppliedDuty(std::size_t output) const;
  // The temperature the output's firmware follows in the automatic modes.
  void SetTemperature(std::size_t output, double celsius);

  // A fan whose rotor is blocked: stands whatever its duty, its tach reads 0.
  void SetStalled(std::size_t fan, bool stalled);
  bool Stalled(std::size_t fan) const { return fans_.at(fan).stalled; }

  // Moves time to `now` (any monotonic clock; the first call only marks the start).
  void Step(std::chrono::duration<double> now);
  // Puts every fan at the speed it settles at with the duties as they are and takes a fresh tach
  // reading: a machine that ran before anyone looked (its fans started at power-on, so a fan
  // whose duty lies between its stop and start duties turns).
  void Settle();

  // fanN_input: the tach's last reading in whole rpm; 0 for an empty header or a standing fan.
  int Tach(std::size_t fan) const { return fans_.at(fan).tach; }
  // The fan's true speed now; between tach readings the tach shows an older one.
  double Rpm(std::size_t fan) const { return fans_.at(fan).rpm; }
  bool Turning(std::size_t fan) const { return fans_.at(fan).turning; }
  // The speed a turning fan settles at with `duty` (0..255) on its output.
  double SettledRpm(std::size_t fan, int duty) const;

 private:
  struct OutputState {
    OutputTraits traits;
    int duty = 0;
    int mode = 0;
    double temperature = 40;
  };
  struct FanState {
    FanTraits traits;
    double rpm = 0;
    bool turning = false;
    bool stalled = false;
    int tach = 0;
    double lastTachSeconds = 0;
  };

  void UpdateTurning(FanState& fan) const;
  double TargetRpm(const FanState& fan) const;
  void Advance(double seconds);
  void ReadTach(FanState& fan);

  std::vector<OutputState> outputs_;
  std::vector<FanState> fans_;
  std::optional<std::mt19937> noise_;
  std::optional<double> nowSeconds_;
};

}  // namespace kelvaned
