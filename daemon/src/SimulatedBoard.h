#pragma once
// The `sim` backend: the demo board's sensors (the same temperatures, voltages and fan names as
// the hardware monitor library's simulated board for that product name), whose temperatures
// follow a load pattern and cool with the fans' duty (a first-order thermal model), whose fans
// behave as FanPhysics has them, and on which faults can be injected. Its controls carry the
// fan control service's names, and each control's fan sensor the same label, so a state file of
// the in-process service imports onto it and the window pairs controls with fans by name.
//
// Its wiring is a real board's, not the rule's: pwm4 drives the fan on header 5 and pwm5 the one
// on header 4, nothing is plugged into header 6 (fan6 reads 0), and header 7 holds a pump that
// never stops. A fan setup finds that out; before one, the controls name the same-numbered fan.

#include "Backend.h"
#include "FanPhysics.h"
#include "outside/quillmon/board/DemoBoard.h"

#include <map>
#include <memory>

namespace kelvaned {

enum class SimulatedFault { StalledFan, DeadSensor, MissingChip };

class SimulatedBoard final : public Backend {
 public:
  // `speed` runs the board's physics faster than the wall clock (tests, demos).
  explicit SimulatedBoard(double speed = 1.0, const quillmon::DemoBoard& board = {});
  // The demo board named in <KELVANE_SYSFS_ROOT or /sys>/class/dmi/id/board_name.
  static std::unique_ptr<SimulatedBoard> ForThisBoard(double speed);
  ~SimulatedBoard() override;

  const char* Name() const override { return "sim"; }
  void Refresh(std::chrono::milliseconds now) override;
  const std::vector<SensorReading>& Sensors() const override { return sensors_; }
  const std::vector<OutputDescription>& Outputs() const override { return outputs_; }
  PwmOutput* Output(const std::string& identity) override;
  SimulatedBoard* Simulation() override { return this; }

  // Injects (on) or clears (off) a fault: a fan that stalls (a pwm or fan identity), a sensor
  // that stops reading (a sensor identity), a chip that disappears (a chip name).
  core::Status SetFault(SimulatedFault fault, const std::string& target, bool on);
  // Adds heat: 0 idle .. 1 full load; none returns to the built-in pattern.
  void SetLoad(std::optional<double> load) { loadOverride_ = load; }

  static constexpr const char* kChip = "kelvsim-isa-0290";

 private:
  struct Heat;
  struct Rail;
  class SimulatedPwm;
  double LoadAt(double seconds) const;
  double Airflow(std::size_t header) const;  // 0 .. 1: the share of the fan's top speed
  void Step(double seconds);
  void Publish();

  const double speed_;
  std::optional<std::chrono::milliseconds> last_;
  double boardSeconds_ = 0;
  std::optional<double> loadOverride_;
  std::unique_ptr<FanPhysics> fans_;
  std::vector<std::string> fanLabels_;                      // per header
  std::map<std::string, std::unique_ptr<PwmOutput>> pwms_;  // drive fans_
  std::vector<Heat> heats_;
  std::vector<Rail> rails_;
  std::vector<SensorReading> sensors_;
  std::vector<OutputDescription> outputs_;
  std::map<std::string, bool> deadSensors_;
  bool chipMissing_ = false;
};

SimulatedFault ParseFaultKind(const std::string& name, bool* known);

}  // namespace kelvaned
