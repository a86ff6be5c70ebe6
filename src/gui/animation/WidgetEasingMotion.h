// Slides one widget to a target position, covering 40% of the remaining distance per step, and
// finishes on the first step that finds the widget on the target. An aborted motion leaves the
// widget where it is.
#pragma once

#include "gui/animation/EasingPoint.h"
#include "gui/animation/GsJob.h"

namespace gs {
class GsWidget;
}

class WidgetEasingMotion : public gs::GsJob {
 public:
  // `widget` is not owned and must outlive the motion.
  explicit WidgetEasingMotion(gs::GsWidget* widget);

  // Where the widget's top-left corner ends up.
  void SetTarget(int x, int y) { Motion.SetTarget(x, y); }
  // Where Start puts the widget first; -1 keeps that coordinate.
  void SetStart(int x, int y);

  void Start() override;
  void Step() override;

  gs::GsWidget* Widget() const { return widget_; }

  EasingPoint Motion;

 private:
  gs::GsWidget* widget_;
  int startX_ = -1;
  int startY_ = -1;
};
