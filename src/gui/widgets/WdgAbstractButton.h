// The pointer behaviour and painting shared by the skinned push button, check box and radio
// button; the concrete controls supply their bitmaps, caption painters and click.
//
//   hook        | effect (only a repaint request; clicks come from the tree's release rule)
//   ------------+----------------------------------------------------------------------------
//   move        | repaint unless the look already shows it (sunken while pressed, else hovered)
//   press       | left and not pressed: pressed, repaint; another button while pressed: not
//               | pressed, repaint
//   release     | pressed: not pressed, repaint
//   leave       | look not raised: raised, repaint
//
// Look painted: disabled when not enabled; raised when not hovered; else sunken while pressed,
// hovered otherwise (ChooseLook may refine this).
#pragma once

#include "gui/widgets/GsLook.h"
#include "gui/widgets/WdgCustomControl.h"

namespace gs {

class WdgAbstractButton : public WdgCustomControl {
 public:
  // The look painted last.
  int State() const { return state_; }
  bool Pressed() const { return pressed_; }

 protected:
  // The bitmap of a look in the current check state.
  virtual TBitmap& LookBitmap(int look) = 0;
  virtual int ChooseLook() const;
  // Takes the size of the normal bitmap when it changes (appearance change index 0).
  void FollowNormalBitmap(int changedIndex, const TBitmap& normal);
  void SetPressed(bool pressed) { pressed_ = pressed; }

  void Paint(TBitmap& target, const TRect& area) override;
  void DoMouseMove(TShiftState shift, int x, int y) override;
  void DoMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoMouseLeave() override;

 private:
  int state_ = lookRaised;
  bool pressed_ = false;
};

}  // namespace gs
