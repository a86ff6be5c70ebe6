#pragma once
// The fan setup's rig over fans that behave (FanPhysics), in simulated time: the setup drives the
// physics' outputs and reads its tachs, 100 ms a step. For the setup's tests and its benchmark.
// Outputs and tachs are named "<chip>/pwmN" and "<chip>/fanN".

#include "FanPhysics.h"
#include "FanSetup.h"

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kelvaned::testing {

class PhysicsRig final : public SetupRig {
 public:
  struct Chip {
    std::string name;
    FanPhysics* physics;
  };

  explicit PhysicsRig(std::vector<Chip> chips) : chips_(std::move(chips)) {}

  // Takes every output to manual mode where it runs now, as the daemon holds them.
  std::vector<OutputToSetUp> HoldEverything();

  TachReadings ReadTachs() override;
  core::Status Drive(const std::string& output, int duty) override;

  // Runs the setup to its end (or the limit); the simulated time it took.
  std::chrono::milliseconds Run(FanSetup& setup,
                                std::chrono::milliseconds limit = std::chrono::minutes(10));

  int Held(const std::string& output) const { return held_.at(output); }
  // The most outputs that were below where they were held at one time.
  int MostBelowAtOnce() const { return mostBelow_; }
  // The simulated time from the first write to `output` to the last.
  std::chrono::milliseconds DrivenFor(const std::string& output) const;

  // A tach reading to use instead of the physics' one (none: the physics').
  std::function<std::optional<double>(const std::string& tach, std::chrono::milliseconds now)>
      tachFault;

 private:
  static std::string Name(const Chip& chip, const char* kind, std::size_t index);

  std::vector<Chip> chips_;
  std::map<std::string, int> held_;
  std::map<std::string, std::pair<std::chrono::milliseconds, std::chrono::milliseconds>> driven_;
  std::chrono::milliseconds now_{0};
  int mostBelow_ = 0;
};

}  // namespace kelvaned::testing
