/*
 * Draws the thermal weight connection lines from two pieces of state: lines[k], the row linked to
 * slot k or -1, and the drag fields set by StartDrag, SetDragEnd and EndDrag. Every setter that
 * changes something invalidates the widget so Paint redraws. Paint draws the straight drag line
 * first, then a four-point path for each linked slot. It skips the slot being dragged, so that
 * slot's old path vanishes during the drag.
 */
#include "scenes/fancontrol/WdgIndicator.h"

#include <cassert>

#include "platform/TCanvas.h"

namespace {

// Geometry of the paths, in root coordinates: from the box anchor right to a column of its own,
// then up or down to the row's height and right to the row's link mark.
constexpr int kAnchorX = 515;
constexpr int kAnchorTop = 163;
constexpr int kSlotSpacing = 57;
constexpr int kColumnX = 528;
constexpr int kColumnSpacing = 11;
constexpr int kRowX = 564;
constexpr int kRowTop = 91;
constexpr int kRowSpacing = 24;

}  // namespace

WdgIndicator::WdgIndicator() { IgnoreMouse = true; }

TPoint WdgIndicator::SlotAnchor(int slot) {
  // Slot 2, for example, anchors at (515, 163 + 114) = (515, 277).
  return TPoint{kAnchorX, kAnchorTop + kSlotSpacing * slot};
}

void WdgIndicator::StartDrag(int slot) {
  dragStart = SlotAnchor(slot);
  dragEnd = dragStart;
  dragSlot = slot;
  dragLine = true;
  Invalidate();
}

void WdgIndicator::SetDragEnd(int x, int y) {
  dragEnd = TPoint{x, y};
  Invalidate();
}

void WdgIndicator::EndDrag() {
  dragLine = false;
  dragSlot = -1;
  Invalidate();
}

void WdgIndicator::SetLine(int slot, int row) {
  assert(slot >= 0 && slot < kSlots);
  if (lines[slot] == row) return;
  lines[slot] = row;
  Invalidate();
}

int WdgIndicator::Line(int slot) const {
  assert(slot >= 0 && slot < kSlots);
  return lines[slot];
}

void WdgIndicator::Paint(TBitmap& target, const TRect&) {
  TCanvas& canvas = target.Canvas();
  canvas.Pen().Width = 1;
  canvas.Pen().Style = psSolid;
  if (dragLine) {
    canvas.Pen().Color = kBrightLine;
    canvas.MoveTo(dragStart.X, dragStart.Y);
    canvas.LineTo(dragEnd.X, dragEnd.Y);
  }
  for (int slot = 0; slot < kSlots; ++slot) {
    const int row = lines[slot];
    if (row == -1 || slot == dragSlot) continue;
    const TPoint anchor = SlotAnchor(slot);
    // Each slot has its own vertical run, at x 528, 539 or 550, so the three paths never share
    // one.
    const int columnX = kColumnX + kColumnSpacing * slot;
    // Without RowLineY, row 3 ends at y 91 + 3 x 24 = 163.
    const int rowY = RowLineY ? RowLineY(row) : kRowTop + kRowSpacing * row;
    const TPoint path[] = {anchor, {columnX, anchor.Y}, {columnX, rowY}, {kRowX, rowY}};
    canvas.Pen().Color = slot == selected ? kBrightLine : kDarkLine;
    canvas.Polyline(path);
  }
}
