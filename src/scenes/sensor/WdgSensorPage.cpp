/*
 * Drives a sensor page through the virtual sensor hooks of its concrete subclass. Init must run
 * after construction so those hooks reach the subclass. It builds the header check box, the scroll
 * area under it and one row per sensor, plus a group switch where the identities span several
 * chips. LayOutRows then puts the rows and chip captions into the slots LayOutReadout gives.
 * RefreshValues and AlertToggled go back to the hooks for readings and stored alert states. The
 * header's checked state is what marks the page open, and Paint fills the page black so
 * overlapping pages hide one another.
 */
#include "scenes/sensor/WdgSensorPage.h"

#include <algorithm>

#include "gui/graphics/Image.h"
#include "gui/scroll/WdgScrollArea.h"
#include "gui/util/Strings.h"
#include "gui/widgets/WdgCheckBox.h"
#include "gui/widgets/WdgLabel.h"
#include "gui/widgets/WidgetFactories.h"
#include "platform/MessageBox.h"
#include "scenes/shared/BoxLooks.h"
#include "scenes/sensor/ReadoutLayout.h"
#include "scenes/sensor/WdgSensor.h"
#include "scenes/shared/StoredSettings.h"

namespace {

// The read-out's scroll bar stands right of the alert switches, clear of every row's content.
constexpr int kBarLeft = 282;
constexpr int kBarTop = 2;

// The group switch sits under the header's caption; the chip captions line up with the names.
constexpr int kSwitchLeft = 166;
constexpr int kSwitchTop = 40;
constexpr int kCaptionLeft = 12;
// A caption sits low in its slot, nearer its own rows than the group above.
constexpr int kCaptionDrop = 11;
// Worked: the caption box is 23 - 11 = 12 pixels tall. A caption placed at slot * 23 + 11
// therefore ends exactly where the next slot begins.
constexpr int kCaptionHeight = WdgSensorPage::kRowPitch - kCaptionDrop;
constexpr int kSmallFont = 11;
constexpr TColor kSwitchTextColour = 0xC8C8C8;
constexpr TColor kChipCaptionColour = 0xD8A060;  // the skin's light blue

StoredSettings ReadoutSettings() {
  return StoredSettings(u"\\SOFTWARE\\Norvik\\Corelane\\Kelvane\\Readout\\");
}

gs::VerticalScrollBarSkin ReadoutBarSkin() {
  return {u"Scroll\\readout_track.png",
          {u"Scroll\\readout_thumb_n.png", u"Scroll\\readout_thumb_d.png",
           u"Scroll\\readout_thumb_o.png", u""}};
}

}  // namespace

WdgSensorPage::WdgSensorPage() { SetBounds(Left(), Top(), kWidth, kHeight); }

void WdgSensorPage::Init() {
  const HeaderItemList items = HeaderItems();
  header = new gs::WdgCheckBox();
  header->SetParent(this);
  header->Options << gs::woNoToggle;
  TFont& font = header->TextEffect().Unchecked().Raised().Font();
  font.SetName("Arial");
  font.SetColor(static_cast<TColor>(16383995));
  font.SetHeight(-13);
  font.SetStyle(TFontStyles{fsBold});
  header->TextMargins().SetLeft(header->TextMargins().Left() + 114);
  // The click only raises OnSelect; the checked state that Selected reads is set through
  // SetSelected.
  header->OnClick = [this](gs::GsWidget*) {
    if (OnSelect) OnSelect(this);
  };
  gs::GsCheckBoxAppearance& looks = header->Appearance();
  gs::LoadImage(gs::ResourceFolder() + items.unchecked, looks.Unchecked().Raised());
  gs::LoadImage(gs::ResourceFolder() + items.checked, looks.Checked().Raised());
  gs::LoadImage(gs::ResourceFolder() + items.hovered, looks.Unchecked().Hovered());
  header->SetCaption(items.caption);

  // Opaque black under the rows while they scroll, as the page itself paints.
  rowArea_ = new gs::WdgScrollArea(
      gs::ScrollAreaLayout{kWidth, kRowAreaHeight, kRowPitch, kBarLeft, kBarTop, clBlack},
      ReadoutBarSkin());
  rowArea_->SetParent(this);
  rowArea_->SetLeft(0);
  // The row area starts right under the 62-pixel header and is 352 - 62 = 290 tall, so it ends at
  // the page's bottom.
  rowArea_->SetTop(kHeaderHeight);

  BuildRows();
  BuildChipGrouping(items.settingsName);
}

void WdgSensorPage::BuildChipGrouping(const std::string& settingsName) {
  // One identity per row index, gathered once, so LayOutRows can pair identities_ with rows
  // position by position.
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) identities_.push_back(SensorIdentity(i));
  // With a single chip no switch is made. groupSwitch_ stays null and groupByChip_ stays false,
  // and GroupByChip then returns at once.
  if (HasSeveralChips(identities_)) {
    groupSettingName_ = "GroupByChip " + settingsName;
    // Any stored value other than "1", an absent one included, means the rows start ungrouped.
    groupByChip_ = ReadoutSettings().Read(groupSettingName_) == "1";
    groupSwitch_ = gs::CreateCheckBox({u"check box\\Cbox-n.png", u"check box\\Cbox-o.png",
                                       u"check box\\Cbox-n.png", u"check box\\Tick-n.png",
                                       u"check box\\Tick-o.png", u"check box\\Tick-n.png",
                                       u"check box\\Tick-un.png"});
    groupSwitch_->SetParent(this);
    groupSwitch_->SetLeft(kSwitchLeft);
    groupSwitch_->SetTop(kSwitchTop);
    groupSwitch_->SetChecked(groupByChip_);
    groupSwitch_->OnClick = [this](gs::GsWidget*) { GroupByChip(groupSwitch_->IsChecked()); };
    const int labelLeft = kSwitchLeft + groupSwitch_->Width() + 4;
    groupLabel_ = AddBoxLabel(this, {labelLeft, kSwitchTop, labelLeft + 80, kSwitchTop + 18},
                              kSmallFont, kSwitchTextColour);
    groupLabel_->SetCaption(u"By chip");
    // The switch and its label show only on the open page; SetSelected keeps them in step
    // afterwards.
    groupSwitch_->SetVisible(Selected());
    groupLabel_->SetVisible(Selected());
  }
  // This runs whether or not there is a switch, so every row gets its slot and the scroll content
  // gets its height.
  LayOutRows();
}

void WdgSensorPage::GroupByChip(bool grouped) {
  if (groupSwitch_ == nullptr) return;
  // The switch is set before the early return, so it matches the request even when the grouping is
  // already that way.
  groupSwitch_->SetChecked(grouped);
  if (grouped == groupByChip_) return;
  groupByChip_ = grouped;
  // The layout changes before the write. A failed write therefore leaves the rows grouped as
  // asked, and only the message reports it.
  LayOutRows();
  const std::string problem = ReadoutSettings().Write(groupSettingName_, grouped ? "1" : "0");
  if (!problem.empty())
    platform::ShowMessageBox(std::string_view("Kelvane"),
                             "The rows are grouped as you chose, but the choice could not be kept "
                             "for the next start: " +
                                 problem);
}

std::vector<gs::WdgLabel*> WdgSensorPage::VisibleChipCaptions() const {
  std::vector<gs::WdgLabel*> shown;
  for (gs::WdgLabel* caption : chipCaptions_)
    if (caption->Visible()) shown.push_back(caption);
  return shown;
}

void WdgSensorPage::LayOutRows() {
  const ReadoutLayout layout = LayOutReadout(identities_, groupByChip_);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i]->SetTop(kRowPitch * layout.rowSlots[i]);
  // Captions are made only when the layout needs more than exist and are never removed. For
  // example, going from 2 captions to a layout of 3 makes one more, and a later layout of 0 hides
  // all three.
  while (chipCaptions_.size() < layout.captions.size()) {
    gs::WdgLabel* caption =
        AddBoxLabel(&rowArea_->Content(), {kCaptionLeft, 0, kWidth - kCaptionLeft, kCaptionHeight},
                    kSmallFont, kChipCaptionColour);
    chipCaptions_.push_back(caption);
  }
  for (std::size_t i = 0; i < chipCaptions_.size(); ++i) {
    const bool used = i < layout.captions.size();
    chipCaptions_[i]->SetVisible(used);
    if (!used) continue;
    chipCaptions_[i]->SetCaption(gs::ToWide(layout.captions[i].chip));
    // Worked: a caption for slot 4 gets top 4 * 23 + 11 = 103.
    chipCaptions_[i]->SetTop(kRowPitch * layout.captions[i].slot + kCaptionDrop);
  }
  // Worked: a layout of 10 slots gives content 230 pixels tall.
  rowArea_->SetContentHeight(layout.slots * kRowPitch);
}

void WdgSensorPage::SetSelected(bool selected) {
  header->SetChecked(selected);
  if (groupSwitch_ == nullptr) return;
  groupSwitch_->SetVisible(selected);
  groupLabel_->SetVisible(selected);
}

bool WdgSensorPage::Selected() const { return header->IsChecked(); }

int WdgSensorPage::Index() const { return header->Tag; }

void WdgSensorPage::SetIndex(int index) { header->Tag = index; }

void WdgSensorPage::BuildRows() {
  const int count = SensorCount();
  for (int i = 0; i < count; ++i) {
    WdgSensor* row = NewRow();
    row->SetParent(&rowArea_->Content());
    row->SetLeft(0);
    // This is only a starting place; BuildChipGrouping calls LayOutRows, which moves every row to
    // its slot.
    row->SetTop(kRowPitch * i);
    row->SetName(gs::ToWide(SensorName(i)));
    row->SetValue(SensorWarning(i), ShownValue(i));
    // SetValue has already chosen a colour; a row without a reading then has its digits and unit
    // overwritten with red dashes.
    if (!SensorReads(i)) row->ShowNoReading();
    row->SetAlert(SensorAlertEnabled(i));
    row->SetAlertHandler(
        [this](gs::GsWidget* sender) { AlertToggled(static_cast<gs::WdgCheckBox*>(sender)); });
    row->SetIndex(i);
    rows.push_back(row);
  }
}

void WdgSensorPage::RefreshValues() {
  RefreshSensors();
  // A sensor that appeared after the rows were made has no row; one that went keeps its row.
  const int count = std::min(SensorCount(), static_cast<int>(rows.size()));
  for (int i = 0; i < count; ++i)
    rows[static_cast<std::size_t>(i)]->SetValue(SensorWarning(i), ShownValue(i));
  // A sensor that does not read shows dashes in its place, and its value again once it reads.
  for (int i = 0; i < count; ++i)
    if (!SensorReads(i)) rows[static_cast<std::size_t>(i)]->ShowNoReading();
}

void WdgSensorPage::AlertToggled(gs::WdgCheckBox* box) {
  // The Tag is the row index from BuildRows; a null sender or a Tag outside the current sensor
  // count is ignored.
  if (box == nullptr || box->Tag < 0 || box->Tag >= SensorCount()) return;
  if (SetSensorAlertEnabled(box->Tag, box->IsChecked())) return;
  // The switch shows what is stored, so a warning the user muted does not come back unseen.
  box->SetChecked(SensorAlertEnabled(box->Tag));
  platform::ShowMessageBox(std::string_view("Kelvane"),
                           "The alert switch of \"" + SensorName(box->Tag) +
                               "\" could not be saved; it shows the stored setting.");
}

void WdgSensorPage::RefreshName(int index) {
  // An index must have both a row and a sensor; otherwise nothing changes.
  if (index < 0 || index >= static_cast<int>(rows.size()) || index >= SensorCount()) return;
  rows[static_cast<std::size_t>(index)]->SetName(gs::ToWide(SensorName(index)));
}

bool WdgSensorPage::TakeWheel(int notches) {
  // A closed page shows only its header: its rows stay where they are.
  return Selected() && rowArea_->TakeWheel(notches);
}

void WdgSensorPage::Paint(TBitmap& target, const TRect& area) {
  // Opaque black: the page blots out whatever lies under it in the panel's layer, which matters
  // while pages overlap during a roll.
  TCanvas& canvas = target.Canvas();
  // The brush is put back, so whatever paints on the same canvas afterwards finds it as it was.
  const TBrush kept = canvas.Brush();
  canvas.Brush() = TBrush{clBlack, bsSolid};
  canvas.FillRect(area);
  canvas.Brush() = kept;
}
