// One row of the fan control scene's temperature list: a link mark, the source's name and its
// temperature in LED digits over a hover highlight. The row also reports pointer moves over its
// children (woPropagate), so the whole row can drive the mini-map.
#pragma once

#include <functional>

#include "gui/scroll/MouseWheel.h"
#include "gui/widgets/GsWidget.h"

namespace gs {
class WdgCheckBox;
class WdgLabel;
class WdgImage;
}  // namespace gs
class NumDigits;

class WdgTempItem : public gs::GsWidget, public gs::WheelTarget {
 public:
  static constexpr int kWidth = 247;
  static constexpr int kHeight = 33;

  // A row for temperature source `index`.
  explicit WdgTempItem(int index);

  int Index() const { return index; }

  // Whole degrees in LED digits, red while `warning`.
  void SetValue(double degrees, bool warning);
  void SetName(const UnicodeString& name);
  const UnicodeString& Name() const;
  // Whether a weight connector is linked to this row (the mark looks the same either way).
  void SetLinked(bool linked);
  bool IsLinked() const;

  gs::WdgCheckBox& LinkMark() const { return *linkMark; }
  gs::WdgLabel& NameLabel() const { return *nameLabel; }
  NumDigits& Digits() const { return *digits; }
  gs::WdgCheckBox& HoverBox() const { return *hoverBox; }

  // A wheel turn over the row goes to OnWheel (the list that scrolls it); not taken without one.
  bool TakeWheel(int notches) override { return OnWheel && OnWheel(notches); }
  std::function<bool(int notches)> OnWheel;

 private:
  gs::WdgCheckBox* linkMark;  // children: owned by the widget tree
  gs::WdgLabel* nameLabel;
  NumDigits* digits;
  gs::WdgImage* unitImage;
  gs::WdgCheckBox* hoverBox;
  int index;
};
