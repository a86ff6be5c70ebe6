#pragma once
// A fake machine whose fans behave. Every tick (100 ms on its own thread, or when a test calls
// Tick) it reads each output's pwmN and pwmN_enable from a fake hwmon tree, turns them through
// FanPhysics into the speed of the fans wired to them, and writes those fans' fanN_input; so a
// daemon driving pwm2 sees the tach of the fan that is really on pwm2 move, which need not be
// fan2. Runs inside the private mount namespace that holds the tree (see HwmonFixtures.h).
//
//   amd-fans   the amd-desktop machine with its fans (the physics below): nct6798's seven
//              unlabelled headers hold a CPU fan on pwm1, a crossed pair (pwm2 drives fan3,
//              pwm3 drives fan2), a pump on pwm5, and nothing on headers 4, 6 and 7; amdgpu's
//              pwm1 runs automatic with zero-rpm idle (its fan stands while the GPU is cool)
//              and its tach updates once a second. The firmware follows k10temp Tctl (nct6798)
//              and the GPU's edge temperature (amdgpu).

#include "FanPhysics.h"
#include "HwmonFixtures.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kelvane::fixtures {

// The fans behind one chip of a fake tree: outputs pwm1.. and fans fan1.. of its folder.
struct ChipFans {
  std::filesystem::path folder;
  kelvaned::FanPhysics physics;
  // The temperature file (millidegrees) the chip's firmware follows in its automatic modes;
  // empty: a steady 40 °C.
  std::filesystem::path firmwareTemperature;
};

class FanPhysicsRunner {
 public:
  explicit FanPhysicsRunner(std::vector<ChipFans> chips);
  ~FanPhysicsRunner();
  FanPhysicsRunner(const FanPhysicsRunner&) = delete;
  FanPhysicsRunner& operator=(const FanPhysicsRunner&) = delete;

  // Reads the registers and puts every fan at the speed it settles at: a machine that ran
  // before the test looked. Writes every fanN_input.
  void Settle();
  // One tick at `now` (any monotonic clock): registers in, physics stepped, tachs out.
  void Tick(std::chrono::milliseconds now);
  // Ticks every `period` of the steady clock on its own thread until Stop (or destruction).
  void Start(std::chrono::milliseconds period = std::chrono::milliseconds(100));
  void Stop();

  // Runs `use` on chip `chip`'s physics between two ticks: to stall a fan, or to read what the
  // physics was told (the truth a fan setup is checked against).
  void WithPhysics(std::size_t chip, const std::function<void(kelvaned::FanPhysics&)>& use);

 private:
  void ReadRegisters(ChipFans& chip);
  void WriteTachs(ChipFans& chip);

  std::vector<ChipFans> chips_;
  std::mutex mutex_;  // guards chips_ against the ticking thread
  std::condition_variable stopRequested_;
  bool stopping_ = false;
  std::thread ticker_;
};

// The fans of a fixture that has them (see above), for the chips LayOut laid out in `folders`;
// nothing for a fixture without fans.
std::optional<std::vector<ChipFans>> FansOf(const HwmonFixture& fixture,
                                            const std::vector<std::filesystem::path>& folders);

}  // namespace kelvane::fixtures
