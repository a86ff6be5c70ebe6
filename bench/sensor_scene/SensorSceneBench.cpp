// Frames of the sensor scene: at rest, while the read-out accordion rolls and while an
// information panel slides in. Time is virtual and stands still while a frame is painted, so each
// moving case paints the same mid-way frame over and over.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "DemoWorld.h"
#include "app/Director.h"
#include "app/MainForm.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/headless/HeadlessDesktop.h"
#include "scenes/sensor/SensorScene.h"
#include "scenes/sensor/WdgInfoPanel.h"

namespace {

namespace fs = std::filesystem;

// The CPU temperature hot-spot of the VKA R2.0 board, in window coordinates.
constexpr int kCpuSpotX = 345, kCpuSpotY = 258;
// Two steps of a 40 ms slide: well under way, far from the end.
constexpr int kMidSlideMs = 80;

// The main form on the headless back-end and virtual time, on the demo world.
class HeadlessProgram {
 public:
  HeadlessProgram() {
    setenv("KELVANE_HEADLESS", "1", 1);
    platform::Clock::UseVirtualTime();
    platform::SetProgramFolder(KELVANE_BIN_DIR);
    world_ = fs::temp_directory_path() / ("kelvane-sensor-bench-" + std::to_string(getpid()));
    const auto prepared = kelvane::demo::PrepareDemoWorld("VANTARA VKA R2.0", world_ / "world");
    for (const auto& setting : prepared.environment) setenv(setting.name.c_str(), setting.value.c_str(), 1);
    setenv("KELVANE_REGISTRY", (world_ / "registry").c_str(), 1);
    Application->Initialize();
    form_ = std::make_unique<TMainForm>();
    form_->Show();
    platform::Clock::Settle();
  }
  ~HeadlessProgram() {
    form_.reset();
    fs::remove_all(world_);
  }
  TMainForm& Form() { return *form_; }
  SensorScene& Scene() {
    return static_cast<SensorScene&>(form_->GetDirector().SceneAt(Director::kSensorScene));
  }
  void Advance(int ms) {
    platform::Clock::Advance(ms);
    platform::Clock::Settle();
  }
  void Click(int x, int y) {
    auto& desktop = platform::HeadlessDesktop::Instance();
    desktop.MouseMove(*form_, x, y);
    desktop.MouseDown(*form_, x, y);
    desktop.MouseUp(*form_, x, y);
    platform::Clock::Settle();
  }
  void PaintFrames(benchmark::State& state) {
    auto& paint = form_->OnPaint;
    for (auto _ : state) paint(form_.get());
  }

 private:
  fs::path world_;
  std::unique_ptr<TMainForm> form_;
};

void BM_SensorSceneFrame(benchmark::State& state) {
  HeadlessProgram program;
  program.PaintFrames(state);
}
BENCHMARK(BM_SensorSceneFrame)->Unit(benchmark::kMicrosecond);

void BM_SensorSceneFrameDuringAccordionRoll(benchmark::State& state) {
  HeadlessProgram program;
  program.Scene().InfoPanel()->SelectPage(WdgInfoPanel::kVoltagePage);
  program.Advance(kMidSlideMs);
  program.PaintFrames(state);
}
BENCHMARK(BM_SensorSceneFrameDuringAccordionRoll)->Unit(benchmark::kMicrosecond);

void BM_SensorSceneFrameDuringPanelSlide(benchmark::State& state) {
  HeadlessProgram program;
  program.Click(kCpuSpotX, kCpuSpotY);
  program.Advance(kMidSlideMs);
  program.PaintFrames(state);
}
BENCHMARK(BM_SensorSceneFrameDuringPanelSlide)->Unit(benchmark::kMicrosecond);

}  // namespace
