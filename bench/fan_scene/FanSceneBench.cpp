// Frames of the fan control scene: a full frame with the user profile shown, and a frame while
// a curve point is dragged (the drag step and the repaint it asks for).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "support/BenchProgram.h"
#include "app/Director.h"
#include "app/MainForm.h"
#include "gui/lists/WdgComboBox.h"
#include "gui/widgets/WdgCheckBox.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/headless/HeadlessDesktop.h"
#include "scenes/fancontrol/FanControlScene.h"
#include "scenes/fancontrol/ProfileCurve.h"
#include "scenes/fancontrol/WdgCoordinate.h"

namespace {

// The program on the headless back-end and virtual time, showing the user profile of the first
// chassis fan.
class FanSceneProgram : public BenchProgram {
 public:
  FanSceneProgram() : BenchProgram("VANTARA VKB") {
    GetDirector().PresetFanControl(1, 0);
    GetDirector().SwitchScene(Director::kFanControlScene);
    Scene().ProfileList().SetItemIndex(kUserProfile);
    platform::Clock::Settle();
  }
  FanControlScene& Scene() {
    return static_cast<FanControlScene&>(GetDirector().SceneAt(Director::kFanControlScene));
  }
};

void BM_FanSceneFrame(benchmark::State& state) {
  FanSceneProgram program;
  for (auto _ : state) program.Paint();
}
BENCHMARK(BM_FanSceneFrame)->Unit(benchmark::kMicrosecond);

void BM_FanSceneFrameWhileDraggingAPoint(benchmark::State& state) {
  FanSceneProgram program;
  WdgCoordinate& chart = program.Scene().Chart();
  const gs::WdgCheckBox& marker = chart.PointMarker(1);
  const int x = chart.Left() + marker.Left() + marker.Width() / 2;
  const int y = chart.Top() + marker.Top() + marker.Height() / 2;
  auto& desktop = platform::HeadlessDesktop::Instance();
  desktop.MouseMove(program.Form(), x, y);
  desktop.MouseDown(program.Form(), x, y, mbLeft);
  // The drag must be taken, or this would time plain frames.
  const CurvePoint before = chart.Points()[1];
  desktop.MouseMove(program.Form(), x, y - 6);
  if (chart.Points()[1] == before)
    state.SkipWithError("the curve point did not follow the pointer");
  int step = 0;
  for (auto _ : state) {
    // Up and down by a few percent, so every step is accepted and repaints the curve.
    const int offset = (step++ % 2 == 0) ? -6 : 0;
    desktop.MouseMove(program.Form(), x, y + offset);
    program.Paint();
  }
  desktop.MouseUp(program.Form(), x, y, mbLeft);
}
BENCHMARK(BM_FanSceneFrameWhileDraggingAPoint)->Unit(benchmark::kMicrosecond);

}  // namespace
