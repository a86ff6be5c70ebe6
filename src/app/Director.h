// The director runs the main window: it draws the chrome (background, shadow, window buttons,
// version label), owns the two scenes and shows one at a time, routes the main form's paint and
// mouse events into the widget tree, pushes every frame to the layered window, knows the
// board's model name, and runs the three-second refresh of the visible scene. It is the scenes'
// host, and owns what both scenes share: the door to the fan control service and the pairing of
// fans, controls and the profiles they run.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "gui/graphics/DamageRegion.h"
#include "gui/widgets/GsWidget.h"
#include "platform/TBitmap.h"
#include "platform/Types.h"
#include "scenes/SceneHost.h"
#include "scenes/shared/FanAssignments.h"

class FanControlScene;
class FanService;
class FanSetupFlow;
namespace fansetup {
class FanDaemon;
}
class Scene;
class SensorScene;
class TMainForm;
class TRefreshSensorThread;

namespace gs {
class WdgImage;
class WdgButton;
class WdgLabel;
class TPerPixelLayeredWindowMaker;
}  // namespace gs

class Director : public SceneHost {
 public:
  // Scene indexes.
  static constexpr int kSensorScene = 0;
  static constexpr int kFanControlScene = 1;
  // Ticks skipped after the machine announced a suspend.
  static constexpr int kTicksSkippedAfterSuspend = 7;

  explicit Director(TMainForm& mainForm);
  // Stops the refresh thread and waits for it before the scenes and the widget tree go.
  ~Director() override;
  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

  // Hides the current scene and shows scene `index` (also when it is already current).
  void SwitchScene(int index);
  // Tells the fan control scene which fan group and fan list entry its next Show selects.
  void PresetFanControl(int fanGroup, int presetFanIndex);
  // Lets the sensor scene reload the displayed name of a fan the user renamed.
  void RefreshFanName(int fanIndex);

  // --- SceneHost
  gs::WdgImage& Background() override { return *background; }
  gs::WdgImage* Shadow() const override { return shadow; }
  TForm& Window() override;
  // While disabled, mouse input does not reach the widget tree and refresh ticks do nothing.
  void SetEnabled(bool value) override { enabled = value; }
  void SetMouseDownHook(MouseDownHook hook) override { mouseDownHook = std::move(hook); }
  void ClearMouseDownHook() override { mouseDownHook = nullptr; }
  void ShowSensors() override { SwitchScene(kSensorScene); }
  void ShowFanControl(int fanGroup, int fanIndex) override;
  void FanRenamed(int fanIndex) override { RefreshFanName(fanIndex); }
  void OpenFanSetup() override;
  const char* BoardModel() const override;
  UnicodeString BoardProductName() const override;
  UnicodeString GetModelName() const override { return modelName; }

  bool IsEnabled() const { return enabled; }

  // One refresh step, on the main thread.
  void Tick();
  // The machine is about to sleep: the next ticks would read stale hardware.
  void SkipTicks() { skipTicks = kTicksSkippedAfterSuspend; }
  int TicksToSkip() const { return skipTicks; }

  Scene& CurrentScene() { return *currentScene; }
  Scene& SceneAt(int index) { return *scenes.at(static_cast<std::size_t>(index)); }
  // The frame last pushed to the window (painted on demand by the main form's OnPaint).
  const TBitmap& Frame() const { return frame; }
  // What the next paint composes again: the areas a refresh tick changed, or the whole frame
  // (empty when no paint is due).
  const gs::DamageRegion& PendingDamage() const { return damage_; }
  // The areas the last paint composed and pushed (the whole frame when it painted everything),
  // and how many paints there were.
  const std::vector<TRect>& LastPaintedAreas() const { return lastPainted_; }
  int PaintCount() const { return paintCount_; }
  // The door to the fan control service (each scene connects it when it is built).
  FanService& Service() const { return *fanService_; }
  // The window's own client of the fan control daemon, and the fan setup flow built on it.
  fansetup::FanDaemon& FanDaemon() const { return *fanDaemon_; }
  FanSetupFlow& FanSetup() const { return *fanSetup_; }
  const FanAssignments& Assignments() const { return fanAssignments_; }

 private:
  void ReadModelName();
  void BuildChrome();
  void PlaceWindow();
  void BuildScenes();
  void ConnectEvents();
  void PaintFrame();
  // The widget tree reports a change (see gs::DamageKind).
  void Damaged(const TRect& area, gs::DamageKind kind);
  void OnFormMouseDown(TMouseButton button, TShiftState shift, int x, int y);

  TMainForm& mainForm;
  std::unique_ptr<gs::WdgImage> background;  // root of the widget tree; owns every widget below
  gs::WdgImage* shadow = nullptr;
  gs::WdgButton* closeButton = nullptr;
  gs::WdgButton* minimizeButton = nullptr;
  gs::WdgLabel* versionLabel = nullptr;
  std::unique_ptr<gs::TPerPixelLayeredWindowMaker> layeredWindow;
  // Shared by both scenes, so made before them and gone after them.
  std::unique_ptr<FanService> fanService_;
  std::unique_ptr<fansetup::FanDaemon> fanDaemon_;
  FanAssignments fanAssignments_;
  std::vector<std::unique_ptr<Scene>> scenes;
  // Over the scenes, so made after them; its widgets belong to the tree.
  std::unique_ptr<FanSetupFlow> fanSetup_;
  SensorScene* sensorScene_ = nullptr;  // entries of `scenes`
  FanControlScene* fanControlScene_ = nullptr;
  Scene* currentScene = nullptr;
  std::unique_ptr<TRefreshSensorThread> refreshThread;
  bool enabled = true;
  MouseDownHook mouseDownHook;
  int skipTicks = 0;
  UnicodeString modelName;
  // Reused for every frame: cleared to transparent black where it is painted again (all of it, or
  // only what a refresh tick changed), painted there, pushed.
  TBitmap frame;
  // A refresh tick repaints only the areas it changed; every other change, and any move outside
  // a tick, repaints the whole frame as it always did.
  bool tickUnderWay_ = false;
  gs::DamageRegion damage_;
  std::vector<TRect> lastPainted_;
  int paintCount_ = 0;
};
