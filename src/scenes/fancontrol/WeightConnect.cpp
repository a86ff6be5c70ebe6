/*
 * Implements a connector's link, selection and drag logic on widgets shared through the
 * WeightPanel. The linked row is held only in `source` (-1 when unlinked). Link, Unlink, Relink
 * and ForgetRow keep the row's mark, the box's state and name, the indicator line and the icon's
 * place and look in step with it. The icon's mouse handlers run the drag and choose Unlink, Link
 * or Relink at the drop, slider moves go through WeightChanged, and each link or weight change
 * ends in ReportEdit.
 */
#include "scenes/fancontrol/WeightConnect.h"

#include <array>
#include <cassert>
#include <cmath>
#include <memory>

#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgLabel.h"
#include "gui/widgets/WidgetFactories.h"
#include "scenes/fancontrol/WdgIndicator.h"
#include "scenes/fancontrol/WdgTargetTempBox.h"
#include "scenes/fancontrol/WdgTempItem.h"
#include "scenes/fancontrol/WdgWightSlider.h"
#include "scenes/fancontrol/WeightRules.h"

namespace {

// The icon's two looks, shared by every connector: large while resting or dragged, small beside
// a linked row. Made by the first connector; main thread only.
struct LinkLooks {
  std::unique_ptr<gs::GsButtonAppearance> large;
  std::unique_ptr<gs::GsButtonAppearance> small;
};

// Both looks are made together on the first call, so testing one is enough; they then last for the
// rest of the program.
LinkLooks& SharedLooks() {
  static LinkLooks looks;
  if (looks.large == nullptr) {
    looks.large = gs::CreateButtonAppearance(
        {u"fan_control\\link_icon\\big_link_n.png", u"fan_control\\link_icon\\big_link_d.png",
         u"fan_control\\link_icon\\big_link_d.png", u"fan_control\\link_icon\\big_link_un.png"});
    looks.small = gs::CreateButtonAppearance(
        {u"fan_control\\link_icon\\small_link_n.png", u"fan_control\\link_icon\\small_link_d.png",
         u"fan_control\\link_icon\\big_link_d.png", u"fan_control\\link_icon\\small_link_un.png"});
  }
  return looks;
}

}  // namespace

WeightConnect::WeightConnect(WeightPanel* panel, int index)
    : index(index), panel(panel), homeLeft(kHomeLeft), homeTop(kHomeTop + kSlotSpacing * index) {
  assert(panel != nullptr && panel->root != nullptr && panel->indicator != nullptr);
  assert(index >= 0 && static_cast<std::size_t>(index) < panel->weightBoxes.size());

  linkIcon = new gs::WdgButton();
  UseLook(*SharedLooks().large);
  linkIcon->SetParent(panel->root);
  linkIcon->SetLeft(kIconLeft);
  linkIcon->SetTop(kIconTop + kSlotSpacing * index);

  // Bright while this connector is the selected one, dim otherwise.
  selectDot = gs::CreateButton(
      {u"fan_control\\link_icon\\point_o.png", u"", u"", u"fan_control\\link_icon\\point_n.png"});
  selectDot->SetParent(panel->root);
  selectDot->SetLeft(kDotLeft);
  selectDot->SetTop(kDotTop + kSlotSpacing * index);
  selectDot->SetVisible(false);

  // Unlinked from the start: the icon at home and the box off, reported to nobody yet.
  Box().SetEnabled(false);
  Box().NameLabel().SetCaption(u"");
  MoveIconHome();

  linkIcon->OnMouseDown = [this](gs::GsWidget* sender, TMouseButton button, TShiftState shift,
                                 int x, int y) { IconMouseDown(sender, button, shift, x, y); };
  linkIcon->OnMouseMove = [this](gs::GsWidget* sender, TShiftState shift, int x, int y) {
    IconMouseMove(sender, shift, x, y);
  };
  linkIcon->OnMouseUp = [this](gs::GsWidget* sender, TMouseButton button, TShiftState shift, int x,
                               int y) { IconMouseUp(sender, button, shift, x, y); };
  // A click on the slider, or a box that became checked, selects this connector; while unlinked,
  // Select only dims the dot.
  Box().Slider().OnClick = [this](gs::GsWidget*) { Select(true); };
  Box().Slider().OnChange = [this](gs::GsWidget*) { WeightChanged(); };
  Box().OnClick = [this](gs::GsWidget*) {
    if (Box().IsChecked()) Select(true);
  };
}

WdgTargetTempBox& WeightConnect::Box() const {
  return *panel->weightBoxes[static_cast<std::size_t>(index)];
}

// --- linking

void WeightConnect::Link(int row, int weight) {
  // Any out-of-range row, -1 included, unlinks instead.
  if (row < 0 || static_cast<std::size_t>(row) >= panel->tempItems.size()) {
    Unlink();
    return;
  }
  Box().SetEnabled(true);
  // If this runs WeightChanged, as the cut there relies on, its Select still sees the old source
  // or -1; the Select below, after source is set, is the one that counts.
  Box().Slider().SetPosition(weight);

  WdgTempItem& item = *panel->tempItems[static_cast<std::size_t>(row)];
  item.SetLinked(true);
  UseLook(*SharedLooks().small);
  // The look is switched before placing because PlaceIconBeside reads the icon's width and height.
  PlaceIconBeside(item);

  source = row;
  Box().NameLabel().SetCaption(item.Name());
  Select(true);
  selectDot->SetVisible(true);
  ReportEdit();
}

void WeightConnect::PlaceIconBeside(const WdgTempItem& item) {
  // For a row at top 100 and height 33 and an icon 21 px high, the icon's top is 100 + 6 - 3 =
  // 103, and its right edge lies 22 px inside the row's left edge.
  const int top = panel->rowTop ? panel->rowTop(item.Index()) : item.Top();
  linkIcon->SetLeft(item.Left() - linkIcon->Width() + 22);
  linkIcon->SetTop(top + (item.Height() - linkIcon->Height()) / 2 - 3);
  linkIcon->Invalidate();
}

void WeightConnect::FollowRow() {
  if (!IsLinked() || dragging) return;
  PlaceIconBeside(*panel->tempItems[static_cast<std::size_t>(source)]);
}

void WeightConnect::Unlink() {
  // ForgetRow runs first, while source still names the old row, so that row's mark is cleared.
  ForgetRow();
  Box().Slider().SetPosition(0);
  Box().SetEnabled(false);
  linkIcon->SetVisible(true);
  MoveIconHome();
  selectDot->SetVisible(false);
  ReportEdit();
}

void WeightConnect::Relink(int row) {
  ForgetRow();
  // ForgetRow leaves the slider alone, so Weight still reads the old weight here.
  Link(row, Weight());
  Select(true);
}

void WeightConnect::ForgetRow() {
  if (source != -1) panel->tempItems[static_cast<std::size_t>(source)]->SetLinked(false);
  source = -1;
  Box().NameLabel().SetCaption(u"");
  panel->indicator->ClearLine(index);
}

bool WeightConnect::Select(bool on) {
  // Unlinked, or asked to switch off: only the dot is dimmed, and the box, indicator and mini-map
  // stay as they were.
  if (source == -1 || !on) {
    selectDot->SetEnabled(false);
    return false;
  }
  Box().SetChecked(true);
  if (panel->onHighlight) panel->onHighlight(source);
  panel->indicator->SetLine(index, source);
  panel->indicator->SetSelected(index);
  // Every other dot is dimmed, so at most one connector shows as selected.
  for (WeightConnect* other : panel->connectors)
    if (other != this) other->selectDot->SetEnabled(false);
  panel->indicator->Invalidate();
  selectDot->SetEnabled(true);
  return true;
}

void WeightConnect::SetEnabled(bool on) {
  enabled = on;
  linkIcon->SetEnabled(on);
  Box().SetEnabled(IsLinked() && on);
}

void WeightConnect::Show() {
  linkIcon->SetVisible(true);
  // The dot marks a link; an unlinked connector's icon rests where the dot would be.
  selectDot->SetVisible(IsLinked());
}

void WeightConnect::Hide() {
  linkIcon->SetVisible(false);
  selectDot->SetVisible(false);
}

int WeightConnect::Weight() const { return Box().Slider().Position(); }

void WeightConnect::WeightChanged() {
  assert(panel->weightBoxes.size() == weights::kConnectorCount);
  std::array<int, weights::kConnectorCount> current{};
  for (std::size_t k = 0; k < current.size(); ++k)
    current[k] = panel->weightBoxes[k]->Slider().Position();
  const weights::WeightCut cut = weights::CutWeights(current, index);
  // Cutting moves this slider again, which comes back here once with the three at 100.
  if (cut.full) Box().Slider().SetPosition(cut.changedWeight);

  for (WdgTargetTempBox* box : panel->weightBoxes) box->Slider().SetFull(cut.full);
  if (panel->remainsValue != nullptr) {
    // The remainder label takes the full colour at 100 and the normal value colour otherwise.
    panel->remainsValue->TextEffect().Font().SetColor(cut.full ? WdgTrackSlider::kFullColour
                                                               : WdgTrackSlider::kValueColour);
    panel->remainsValue->SetCaption(weights::RemainsText(cut.total));
    panel->remainsValue->Invalidate();
  }
  Select(true);
  ReportEdit();
}

void WeightConnect::ReportEdit() {
  if (panel->onEdited) panel->onEdited();
}

// --- the icon and its drag

void WeightConnect::UseLook(gs::GsButtonAppearance& look) { linkIcon->Appearance().Assign(look); }

void WeightConnect::MoveIconHome() {
  UseLook(*SharedLooks().large);
  // Home is one pixel right of and 10 px above the first place, e.g. (504, 153) for connector 0.
  linkIcon->SetLeft(homeLeft);
  linkIcon->SetTop(homeTop);
  linkIcon->Invalidate();
}

int WeightConnect::RowAt(const std::vector<WdgTempItem*>& rows, int x, int y) {
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const WdgTempItem& item = *rows[row];
    if (!item.Visible()) continue;  // scrolled out of the list
    // A row at top 100 and height 33 takes drops at y 100 to 122; y 123 to 132 fall in the margin.
    if (item.Left() <= x && x < item.Left() + item.Width() && item.Top() <= y &&
        y < item.Top() + item.Height() - kDropMargin)
      return static_cast<int>(row);
  }
  return -1;
}

void WeightConnect::IconMouseDown(gs::GsWidget*, TMouseButton button, TShiftState, int x, int y) {
  if (button != mbLeft) return;
  dragging = true;
  grabX = x;
  grabY = y;
  UseLook(*SharedLooks().large);
  panel->indicator->StartDrag(index);
  linkIcon->BringToFront();
  if (panel->shadow != nullptr) panel->shadow->BringToFront();
}

void WeightConnect::IconMouseMove(gs::GsWidget*, TShiftState, int x, int y) {
  if (!dragging) return;
  // Moving by the offset from the grab point keeps the same spot under the pointer: grabbed at (5,
  // 5) and moved to (12, 3), the icon shifts 7 right and 2 up.
  linkIcon->SetLeft(linkIcon->Left() + x - grabX);
  linkIcon->SetTop(linkIcon->Top() + y - grabY);
  // The drag line ends 3 px inside the icon's lower-left corner.
  panel->indicator->SetDragEnd(linkIcon->Left() + 3, linkIcon->Top() + linkIcon->Height() - 3);
  linkIcon->Invalidate();
}

void WeightConnect::IconMouseUp(gs::GsWidget*, TMouseButton button, TShiftState, int x, int y) {
  if (!dragging || button != mbLeft) return;
  // The icon's parent is the root, so adding the icon's position turns the pointer's icon
  // coordinates into root ones.
  const int row = RowAt(panel->tempItems, linkIcon->Left() + x, linkIcon->Top() + y);
  // The connector's own row does not count as taken, so a drop back on it relinks.
  const bool usedByAnother =
      row != -1 && row != source && panel->tempItems[static_cast<std::size_t>(row)]->IsLinked();
  if (row == -1 || usedByAnother) {
    Unlink();
  } else if (!IsLinked()) {
    Link(row, 0);
    Select(true);
  } else {
    Relink(row);
  }
  dragging = false;
  // EndDrag clears the dragged slot, so the indicator paints this connector's path again.
  panel->indicator->EndDrag();
  linkIcon->Invalidate();
}
