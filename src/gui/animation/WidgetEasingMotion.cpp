/*
 * Slides a widget: Start seeds the easing point from the widget's position, and each Step advances
 * it and writes the truncated position back, finishing on a later step that finds the widget on
 * the target.
 */
#include "gui/animation/WidgetEasingMotion.h"

#include <cmath>

#include "gui/util/GsAssert.h"
#include "gui/widgets/GsWidget.h"

WidgetEasingMotion::WidgetEasingMotion(gs::GsWidget* widget) : widget_(widget) {
  GS_ASSERT(widget != nullptr);
  Motion.Factor = 0.4;
}

void WidgetEasingMotion::SetStart(int x, int y) {
  startX_ = x;
  startY_ = y;
}

void WidgetEasingMotion::Start() {
  if (startX_ >= 0) widget_->SetLeft(startX_);
  if (startY_ >= 0) widget_->SetTop(startY_);
  Motion.SetPosition(widget_->Left(), widget_->Top());
}

void WidgetEasingMotion::Step() {
  // Measured against the widget's whole pixels, not Motion.Position, so the step after the widget
  // lands on the target finishes.
  const auto dx = std::trunc(Motion.Target.X - widget_->Left());
  const auto dy = std::trunc(Motion.Target.Y - widget_->Top());
  if (dx == 0 && dy == 0) {
    Finish();  // may delete this motion: nothing follows
    return;
  }
  Motion.Advance();
  widget_->SetLeft(static_cast<int>(std::trunc(Motion.Position.X)));
  widget_->SetTop(static_cast<int>(std::trunc(Motion.Position.Y)));
  widget_->Invalidate();
}
