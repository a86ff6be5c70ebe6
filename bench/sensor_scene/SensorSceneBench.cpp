// Frames of the sensor scene: at rest, while the read-out accordion rolls and while an
// information panel slides in. Time is virtual and stands still while a frame is painted, so each
// moving case paints the same mid-way frame over and over.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "support/BenchProgram.h"
#include "app/Director.h"
#include "app/MainForm.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/headless/HeadlessDesktop.h"
#include "scenes/sensor/SensorScene.h"
#include "scenes/sensor/WdgInfoPanel.h"

namespace {

// The CPU temperature hot-spot of the VKA R2.0 board, in window coordinates.
constexpr int kCpuSpotX = 345, kCpuSpotY = 258;
// Two steps of a 40 ms slide: well under way, far from the end.
constexpr int kMidSlideMs = 80;

// The main form on the headless back-end and virtual time, on the demo world.
class HeadlessProgram : public BenchProgram {
 public:
  HeadlessProgram() : BenchProgram("VANTARA VKA R2.0") {}
  SensorScene& Scene() {
    return static_cast<SensorScene&>(GetDirector().SceneAt(Director::kSensorScene));
  }
  void PaintFrames(benchmark::State& state) {
    for (auto _ : state) Paint();
  }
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
