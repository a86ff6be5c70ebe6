// The director runs the main window: it draws the chrome (background, shadow, window buttons,
// version label), owns the two scenes and shows one at a time, routes the main form's paint and
// mouse events into the widget tree, pushes every frame to the layered window, knows the
// board's model name, and runs the three-second refresh of the visible scene.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/TBitmap.h"
#include "platform/Types.h"

class Scene;
class TMainForm;
class TRefreshSensorThread;

namespace gs {
class WdgImage;
class WdgButton;
class WdgLabel;
class TPerPixelLayeredWindowMaker;
}  // namespace gs

class Director {
 public:
  // Called first for every press on the main form while input is enabled; setting `handled`
  // keeps the press from the widget tree. The sender is always null.
  using MouseDownHook = std::function<void(TObject* sender, TMouseButton button, TShiftState shift,
                                           int x, int y, bool& handled)>;

  // Scene indexes.
  static constexpr int kSensorScene = 0;
  static constexpr int kFanControlScene = 1;
  // Ticks skipped after the machine announced a suspend.
  static constexpr int kTicksSkippedAfterSuspend = 7;

  explicit Director(TMainForm& mainForm);
  // Stops the refresh thread and waits for it before the scenes and the widget tree go.
  ~Director();
  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

  // Hides the current scene and shows scene `index` (also when it is already current).
  void SwitchScene(int index);
  // Tells the fan control scene which fan group and fan list entry its next Show selects.
  void PresetFanControl(int fanGroup, int presetFanIndex);
  // Lets the sensor scene reload the displayed name of a fan the user renamed.
  void RefreshFanName(int fanIndex);
  UnicodeString GetModelName() const { return modelName; }

  // While disabled, mouse input does not reach the widget tree and refresh ticks do nothing.
  void SetEnabled(bool value) { enabled = value; }
  bool IsEnabled() const { return enabled; }
  void SetMouseDownHook(MouseDownHook hook) { mouseDownHook = std::move(hook); }
  void ClearMouseDownHook() { mouseDownHook = nullptr; }

  // One refresh step, on the main thread.
  void Tick();
  // The machine is about to sleep: the next ticks would read stale hardware.
  void SkipTicks() { skipTicks = kTicksSkippedAfterSuspend; }
  int TicksToSkip() const { return skipTicks; }

  gs::WdgImage& Background() { return *background; }
  // The window's shadow overlay, kept above everything else (a dragged widget brings it back up).
  gs::WdgImage* Shadow() const { return shadow; }
  Scene& CurrentScene() { return *currentScene; }
  Scene& SceneAt(int index) { return *scenes.at(static_cast<std::size_t>(index)); }
  // The frame last pushed to the window (painted on demand by the main form's OnPaint).
  const TBitmap& Frame() const { return frame; }

 private:
  void ReadModelName();
  void BuildChrome();
  void PlaceWindow();
  void BuildScenes();
  void ConnectEvents();
  void PaintFrame();
  void OnFormMouseDown(TMouseButton button, TShiftState shift, int x, int y);

  TMainForm& mainForm;
  std::unique_ptr<gs::WdgImage> background;  // root of the widget tree; owns every widget below
  gs::WdgImage* shadow = nullptr;
  gs::WdgButton* closeButton = nullptr;
  gs::WdgButton* minimizeButton = nullptr;
  gs::WdgLabel* versionLabel = nullptr;
  std::unique_ptr<gs::TPerPixelLayeredWindowMaker> layeredWindow;
  std::vector<std::unique_ptr<Scene>> scenes;
  Scene* currentScene = nullptr;
  std::unique_ptr<TRefreshSensorThread> refreshThread;
  bool enabled = true;
  MouseDownHook mouseDownHook;
  int skipTicks = 0;
  UnicodeString modelName;
  // Reused for every frame: cleared to transparent black, painted, pushed.
  TBitmap frame;
};
