#include "FanPhysicsRunner.h"

#include "DaemonHarness.h"

#include <fcntl.h>
#include <unistd.h>

namespace kelvane::fixtures {
namespace {

namespace fs = std::filesystem;
using kelvaned::FanPhysics;
using kelvaned::FanTraits;
using kelvaned::FirmwareCurve;
using kelvaned::OutputTraits;
using kelvaned::testing::ReadNumber;

constexpr double kSteadyCelsius = 40;
constexpr std::uint32_t kTachNoiseSeed = 26;

// A reader holding the file open (as the daemon does) must never see it empty: the new text is
// written over the old one in place, then the file is cut to its length. In between a reader
// sees the new number followed by the tail of the old line, and reads up to the first newline.
void WriteInPlace(const fs::path& file, const std::string& text) {
  const int descriptor = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
  if (descriptor < 0) return;  // the test took the file away: nothing to write to
  if (::pwrite(descriptor, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()))
    (void)::ftruncate(descriptor, static_cast<off_t>(text.size()));
  ::close(descriptor);
}

std::string Attribute(const char* name, std::size_t index, const char* suffix = "") {
  return name + std::to_string(index + 1) + suffix;
}

// The Super I/O chip's seven headers. Outputs are named by index: pwm1 is 0.
FanPhysics AmdSuperIoFans(const FakeChip& chip) {
  std::vector<OutputTraits> outputs;
  for (std::size_t output = 0; output < 7; ++output)
    outputs.push_back({std::stoi(chip.attributes.at(Attribute("pwm", output))),
                       std::stoi(chip.attributes.at(Attribute("pwm", output, "_enable"))),
                       FirmwareCurve{40, 60, 5, std::nullopt}});
  FanTraits cpu = FanTraits::Fan(0, 30, 20, 1800);
  cpu.curve = {{20, 520}, {50, 1150}};  // real fans climb steeply first, then flatten
  return FanPhysics(
      outputs,
      {cpu, FanTraits::Fan(2, 35, 23, 1400), FanTraits::Fan(1, 28, 18, 1200), FanTraits::Empty(),
       FanTraits::Pump(4, 1400, 2800), FanTraits::Empty(), FanTraits::Empty()},
      kTachNoiseSeed);
}

FanPhysics AmdGpuFans(const FakeChip& chip) {
  FanTraits fan = FanTraits::Fan(0, 20, 10, 3300);
  fan.tachPeriod = std::chrono::milliseconds(1000);
  return FanPhysics({{std::stoi(chip.attributes.at("pwm1")),
                      std::stoi(chip.attributes.at("pwm1_enable")), FirmwareCurve{50, 80, 4, 60}}},
                    {fan}, kTachNoiseSeed + 1);
}

}  // namespace

FanPhysicsRunner::FanPhysicsRunner(std::vector<ChipFans> chips) : chips_(std::move(chips)) {}

FanPhysicsRunner::~FanPhysicsRunner() { Stop(); }

void FanPhysicsRunner::ReadRegisters(ChipFans& chip) {
  FanPhysics& physics = chip.physics;
  const long milli = chip.firmwareTemperature.empty() ? -1 : ReadNumber(chip.firmwareTemperature);
  for (std::size_t output = 0; output < physics.OutputCount(); ++output) {
    // A read that fails (the daemon is writing the file this moment) keeps the last value.
    const long duty = ReadNumber(chip.folder / Attribute("pwm", output));
    const long mode = ReadNumber(chip.folder / Attribute("pwm", output, "_enable"));
    if (duty >= 0) physics.WriteDuty(output, static_cast<int>(duty));
    if (mode >= 0) physics.WriteMode(output, static_cast<int>(mode));
    physics.SetTemperature(output, milli >= 0 ? milli / 1000.0 : kSteadyCelsius);
  }
}

void FanPhysicsRunner::WriteTachs(ChipFans& chip) {
  for (std::size_t fan = 0; fan < chip.physics.FanCount(); ++fan)
    WriteInPlace(chip.folder / Attribute("fan", fan, "_input"),
                 std::to_string(chip.physics.Tach(fan)) + "\n");
}

void FanPhysicsRunner::Settle() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (ChipFans& chip : chips_) {
    ReadRegisters(chip);
    chip.physics.Settle();
    WriteTachs(chip);
  }
}

void FanPhysicsRunner::Tick(std::chrono::milliseconds now) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (ChipFans& chip : chips_) {
    ReadRegisters(chip);
    chip.physics.Step(now);
    WriteTachs(chip);
  }
}

void FanPhysicsRunner::Start(std::chrono::milliseconds period) {
  Stop();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
  }
  ticker_ = std::thread([this, period] {
    const auto start = std::chrono::steady_clock::now();
    auto next = start;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
      lock.unlock();
      Tick(std::chrono::duration_cast<std::chrono::milliseconds>(next - start));
      lock.lock();
      next += period;
      stopRequested_.wait_until(lock, next, [this] { return stopping_; });
    }
  });
}

void FanPhysicsRunner::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  stopRequested_.notify_all();
  if (ticker_.joinable()) ticker_.join();
}

void FanPhysicsRunner::WithPhysics(std::size_t chip, const std::function<void(FanPhysics&)>& use) {
  std::lock_guard<std::mutex> lock(mutex_);
  use(chips_.at(chip).physics);
}

std::optional<std::vector<ChipFans>> FansOf(const HwmonFixture& fixture,
                                            const std::vector<fs::path>& folders) {
  if (fixture.name != "amd-fans") return std::nullopt;
  // Chips in the order of the amd-desktop: nct6798, k10temp, two drives, amdgpu.
  std::vector<ChipFans> chips;
  chips.push_back(
      {folders.at(0), AmdSuperIoFans(fixture.chips.at(0)), folders.at(1) / "temp1_input"});
  chips.push_back({folders.at(4), AmdGpuFans(fixture.chips.at(4)), folders.at(4) / "temp1_input"});
  return chips;
}

}  // namespace kelvane::fixtures
