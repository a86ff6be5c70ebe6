// The connection lines of the thermal weights, drawn over the whole fan control scene: one path
// per linked weight slot from its box to its temperature row (bright for the selected slot,
// dark for the others) and, while a link icon is dragged, a straight line to the icon.
#pragma once

#include <array>
#include <functional>

#include "gui/widgets/GsWidget.h"

class WdgIndicator : public gs::GsWidget {
 public:
  static constexpr int kSlots = 3;
  static constexpr TColor kBrightLine = 0xFDA85E;  // #5EA8FD
  static constexpr TColor kDarkLine = 0x632A15;    // #152A63

  // Ignores the mouse; the owner sizes it to the root widget.
  WdgIndicator();

  // A drag line from slot k's box, ending where it starts until SetDragEnd.
  void StartDrag(int slot);
  void SetDragEnd(int x, int y);
  void EndDrag();
  bool DragLine() const { return dragLine; }
  int DragSlot() const { return dragSlot; }

  // Row linked to slot k, -1 for none.
  void SetLine(int slot, int row);
  void ClearLine(int slot) { SetLine(slot, -1); }
  int Line(int slot) const;
  void SetSelected(int slot) { selected = slot; }
  int Selected() const { return selected; }

  // Where slot k's lines start: the right edge of its weight box.
  static TPoint SlotAnchor(int slot);

  // Where a line to row `row` ends (root y); without it rows are 24 px apart from y 91, unmoved.
  std::function<int(int row)> RowLineY;

 protected:
  void Paint(TBitmap& target, const TRect& area) override;

 private:
  TPoint dragStart;
  TPoint dragEnd;
  bool dragLine = false;
  int dragSlot = -1;
  std::array<int, kSlots> lines{-1, -1, -1};
  int selected = -1;
};
