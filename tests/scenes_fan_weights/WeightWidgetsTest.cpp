/*
 * Tests the single widgets of the fan weight panel on the fixture's root. The weight box and the
 * duty box relay their slider's changes through their own OnChange and pass their enabled state
 * down to their children. The temperature row counts pointer moves even over its child widgets and
 * keeps its link flag through clicks. The indicator's lines are checked by painting the whole
 * widget tree into a frame and reading single pixels back.
 */
#include <gtest/gtest.h>

#include "FanWidgetsFixture.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgCheckBox.h"
#include "gui/widgets/WdgLabel.h"
#include "scenes/shared/WdgDutySlider.h"
#include "scenes/fancontrol/WdgIndicator.h"
#include "scenes/shared/WdgTargetDutyBox.h"
#include "scenes/fancontrol/WdgTargetTempBox.h"
#include "scenes/fancontrol/WdgTempItem.h"
#include "scenes/fancontrol/WdgWightSlider.h"

namespace fan_widgets_test {
namespace {

using WeightWidgetsTest = FanWidgetsFixture;

TEST_F(WeightWidgetsTest, WeightBoxPassesItsStateAndSliderChangesOn) {
  auto* box = new WdgTargetTempBox();
  box->SetParent(root.get());
  EXPECT_EQ(box->GroupIndex, 2);
  EXPECT_EQ(box->NameLabel().Caption(), u"1234");
  EXPECT_EQ(box->Slider().Max(), 100);
  EXPECT_EQ(box->Slider().Left(), 7);
  EXPECT_EQ(box->Slider().Top(), 31);

  int relayed = 0;
  box->OnChange = [&](gs::GsWidget* sender) {
    EXPECT_EQ(sender, box);
    ++relayed;
  };
  // One slider move relays exactly one OnChange, and the sender is the box rather than the slider,
  // as the lambda checks.
  box->Slider().SetPosition(30);
  EXPECT_EQ(relayed, 1);

  // Disabling the box reaches the slider, the slider's thumb and the name label; enabling it again
  // turns the slider and label back on.
  box->SetEnabled(false);
  EXPECT_FALSE(box->Slider().Enabled());
  EXPECT_FALSE(box->Slider().Thumb().Enabled());
  EXPECT_FALSE(box->NameLabel().Enabled());
  box->SetEnabled(true);
  EXPECT_TRUE(box->Slider().Enabled());
  EXPECT_TRUE(box->NameLabel().Enabled());
}

TEST_F(WeightWidgetsTest, DutyBoxIsCheckedExactlyWhileEnabled) {
  auto* box = new WdgTargetDutyBox();
  box->SetParent(root.get());
  EXPECT_EQ(box->GroupIndex, 3);
  EXPECT_EQ(box->CaptionLabel().Caption(), u"Fan Duty");
  // The box's width equals the width of this skin picture, so the box takes its size from it.
  const auto boxPicture = Skin(u"slider\\box_un.png");
  EXPECT_EQ(box->Width(), boxPicture->Width());

  // The enabled state drives the rest: disabled means unchecked, slider off and caption colour
  // 0x333333, while enabled means checked, slider on and 0xCFCFCF.
  box->SetEnabled(false);
  EXPECT_FALSE(box->IsChecked());
  EXPECT_FALSE(box->Slider().Enabled());
  EXPECT_EQ(box->CaptionLabel().TextEffect().Font().Color(), TColor{0x333333});
  box->SetEnabled(true);
  EXPECT_TRUE(box->IsChecked());
  EXPECT_TRUE(box->Slider().Enabled());
  EXPECT_EQ(box->CaptionLabel().TextEffect().Font().Color(), TColor{0xCFCFCF});

  int relayed = 0;
  box->OnChange = [&](gs::GsWidget*) { ++relayed; };
  // The minimum is raised to 40 first, so 55 lies inside the range; one change is relayed and the
  // value label reads "55%".
  box->Slider().SetMin(40);
  box->Slider().SetPosition(55);
  EXPECT_EQ(relayed, 1);
  EXPECT_EQ(box->Slider().ValueLabel().Caption(), u"55%");
}

TEST_F(WeightWidgetsTest, TemperatureRowReportsMovesOverItsChildrenAndKeepsItsLink) {
  auto* row = new WdgTempItem(4);
  row->SetParent(root.get());
  row->SetLeft(568);
  row->SetTop(77);
  EXPECT_EQ(row->Index(), 4);
  EXPECT_EQ(row->Width(), 247);
  EXPECT_EQ(row->Height(), 33);
  row->SetName(u"VCORE");
  EXPECT_EQ(row->Name(), u"VCORE");

  int moves = 0;
  row->OnMouseMove = [&](gs::GsWidget*, TShiftState, int, int) { ++moves; };
  // With the row at (568, 77), both points fall on child widgets, yet the row's OnMouseMove counts
  // both moves and its hover box ends up hovered.
  root->MouseMove({}, 568 + 40, 77 + 10);   // over the name, which lets the highlight take it
  root->MouseMove({}, 568 + 200, 77 + 20);  // over the digits
  EXPECT_EQ(moves, 2);
  EXPECT_TRUE(row->HoverBox().Hovered());

  EXPECT_FALSE(row->IsLinked());
  row->SetLinked(true);
  EXPECT_TRUE(row->IsLinked());
  // A click on the row never changes the link.
  Click(568 + 10, 77 + 10);
  EXPECT_TRUE(row->IsLinked());
}

class IndicatorTest : public FanWidgetsFixture {
 protected:
  void SetUp() override {
    FanWidgetsFixture::SetUp();
    indicator = new WdgIndicator();
    indicator->SetParent(root.get());
    // The indicator covers the whole root, so painted pixels can be read at root coordinates, as
    // the line paths in the tests below are given.
    indicator->SetBounds(0, 0, root->Width(), root->Height());
  }
  std::unique_ptr<TBitmap> Paint() {
    auto frame = std::make_unique<TBitmap>(root->Width(), root->Height(), pf32bit);
    root->PaintTree(*frame);
    return frame;
  }
  // Builds the 32-bit value a painted colour has in the frame: blue in the low byte, then green,
  // then red, with full alpha in the top byte, so it can be compared directly with PixelAt.
  static std::uint32_t Opaque(TColor colour) {
    return GetBValue(colour) | GetGValue(colour) << 8 | GetRValue(colour) << 16 | 0xFF000000u;
  }
  WdgIndicator* indicator = nullptr;
};

TEST_F(IndicatorTest, LinkedSlotsRunToTheirRowsBrightWhenSelected) {
  EXPECT_TRUE(indicator->IgnoreMouse);
  indicator->SetLine(0, 2);  // box 0 to row 2: (515,163) (528,163) (528,139) (564,139)
  indicator->SetLine(1, 0);  // box 1 to row 0: (515,220) (539,220) (539,91) (564,91)
  indicator->SetSelected(0);
  auto frame = Paint();
  EXPECT_EQ(PixelAt(*frame, 520, 163), Opaque(WdgIndicator::kBrightLine));
  EXPECT_EQ(PixelAt(*frame, 528, 150), Opaque(WdgIndicator::kBrightLine));
  EXPECT_EQ(PixelAt(*frame, 550, 139), Opaque(WdgIndicator::kBrightLine));
  EXPECT_EQ(PixelAt(*frame, 530, 220), Opaque(WdgIndicator::kDarkLine));
  EXPECT_EQ(PixelAt(*frame, 539, 100), Opaque(WdgIndicator::kDarkLine));
  EXPECT_EQ(PixelAt(*frame, 550, 91), Opaque(WdgIndicator::kDarkLine));
  EXPECT_EQ(PixelAt(*frame, 520, 150), 0u);  // nothing between the lines

  // After clearing slot 1, its path's pixel reads 0 again while slot 0 is kept.
  indicator->ClearLine(1);
  frame = Paint();
  EXPECT_EQ(PixelAt(*frame, 550, 91), 0u);
}

TEST_F(IndicatorTest, DraggedSlotShowsOnlyItsStraightLine) {
  indicator->SetLine(1, 0);
  // While slot 1 is dragged, only a straight bright line to the drag end is drawn. EndDrag sets
  // DragSlot back to -1 and brings back the slot's dark routed path.
  indicator->StartDrag(1);
  EXPECT_EQ(indicator->DragSlot(), 1);
  indicator->SetDragEnd(715, 220);
  auto frame = Paint();
  EXPECT_EQ(PixelAt(*frame, 600, 220), Opaque(WdgIndicator::kBrightLine));
  EXPECT_EQ(PixelAt(*frame, 550, 91), 0u);  // the slot's own path waits for the drop

  indicator->EndDrag();
  EXPECT_FALSE(indicator->DragLine());
  EXPECT_EQ(indicator->DragSlot(), -1);
  frame = Paint();
  EXPECT_EQ(PixelAt(*frame, 600, 220), 0u);
  EXPECT_EQ(PixelAt(*frame, 550, 91), Opaque(WdgIndicator::kDarkLine));
}

}  // namespace
}  // namespace fan_widgets_test
