// The pop-up that names a hot-spot while the pointer is over it: a skinned bubble with a
// thermometer or fan icon and a few lines of white text. It is a child of the main window's
// background and stays hidden until a hot-spot shows it.
#pragma once

#include <array>

#include "gui/widgets/GsWidget.h"

namespace gs {
class WdgImage;
class WdgLabel;
}  // namespace gs

class SensorHint : public gs::GsWidget {
 public:
  enum Kind : int { kTemperature = 0, kFan = 1 };

  // Hidden, sized to the bubble picture; `kind` picks the icon (any other value: the thermometer).
  explicit SensorHint(int kind);

  void SetText(const UnicodeString& text);
  // Puts the hint just below and right of (x, y), never above the parent's top edge, shows it
  // and brings it to the front.
  void ShowAt(int x, int y);
  void Hide() { SetVisible(false); }

  gs::WdgLabel& TextLabel() const { return *textLabel; }
  gs::WdgImage& Icon() const { return *icon; }

 protected:
  void Paint(TBitmap& target, const TRect& area) override;

 private:
  TBitmap bubble;                // painted by the hint itself, under its children
  std::array<TBitmap, 2> icons;  // thermometer, fan
  gs::WdgImage* light;           // children: owned by the widget tree
  gs::WdgImage* icon;
  gs::WdgLabel* textLabel;
};
