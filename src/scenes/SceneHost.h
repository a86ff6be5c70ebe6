// What a scene may ask of the window that hosts it: the root widget and the shadow overlay, input
// on and off, the mouse-down hook, switching to the other scene, the board's names, telling the
// other scene that a fan was renamed, and opening the fan setup. The director implements it; scenes
// know nothing else of the application.
#pragma once

#include <functional>

#include "platform/Types.h"

class TForm;

namespace gs {
class WdgImage;
}  // namespace gs

class SceneHost {
 public:
  // Called first for every press on the window while input is on; setting `handled` keeps the
  // press from the widget tree. The sender is always null.
  using MouseDownHook = std::function<void(TObject* sender, TMouseButton button, TShiftState shift,
                                           int x, int y, bool& handled)>;

  virtual ~SceneHost() = default;

  // The root of the widget tree: every scene widget is its child.
  virtual gs::WdgImage& Background() = 0;
  // The window's shadow overlay, kept above everything else (a dragged widget brings it back up).
  virtual gs::WdgImage* Shadow() const = 0;
  // The window itself: the owner the scenes' dialogs centre on.
  virtual TForm& Window() = 0;

  // While off, mouse input does not reach the widget tree and refresh ticks do nothing.
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetMouseDownHook(MouseDownHook hook) = 0;
  virtual void ClearMouseDownHook() = 0;

  // Switches to the sensor scene.
  virtual void ShowSensors() = 0;
  // Switches to the fan control scene showing fan group `fanGroup` (0 CPU, 1 chassis,
  // 2 assistant) with entry `fanIndex` of its fan list selected.
  virtual void ShowFanControl(int fanGroup, int fanIndex) = 0;
  // The user renamed fan sensor `fanIndex`: the sensor scene shows the new name.
  virtual void FanRenamed(int fanIndex) = 0;
  // Opens the fan setup over the current scene; when it closes, the scene is shown again so it
  // shows the fans as the daemon holds them now.
  virtual void OpenFanSetup() = 0;

  // The board's product name as the board query reported it (code page 437; empty when the
  // board could not be identified), and the same as text.
  virtual const char* BoardModel() const = 0;
  virtual UnicodeString BoardProductName() const = 0;
  // The board's model name from the model store; empty when the board is not listed.
  virtual UnicodeString GetModelName() const = 0;

 protected:
  SceneHost() = default;
  SceneHost(const SceneHost&) = default;
  SceneHost& operator=(const SceneHost&) = default;
};
