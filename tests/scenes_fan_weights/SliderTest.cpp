/*
 * Checks three track-slider kinds, weight, duty and overtime, placed as children of the fixture's
 * root and driven through the root's mouse events or their setters. Each test reads back the track
 * size, the thumb's pixel offset, the position, the value label's caption and colour, or painted
 * pixels compared with skin pictures loaded the way the widgets load them. A slider maps positions
 * in Min..Max onto TrackPixels thumb pixels, and each kind words its label differently. The
 * fixture fails any test that showed a message box, so a skin picture that fails to load also
 * fails these tests.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "FanWidgetsFixture.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgLabel.h"
#include "scenes/shared/WdgDutySlider.h"
#include "scenes/shared/WdgOtcsSlider.h"
#include "scenes/fancontrol/WdgWightSlider.h"

namespace fan_widgets_test {
namespace {

class SliderTest : public FanWidgetsFixture {
 protected:
  template <typename Slider>
  Slider* Add(int left, int top) {
    auto* slider = new Slider();
    slider->SetParent(root.get());
    slider->SetLeft(left);
    slider->SetTop(top);
    return slider;
  }
  static TColor LabelColour(const WdgTrackSlider& slider) {
    return slider.ValueLabel().TextEffect().Font().Color();
  }
};

TEST_F(SliderTest, EachKindTakesItsTrackPictureAndTravel) {
  struct Case {
    const char* name;
    std::function<WdgTrackSlider*()> make;
    const char16_t* track;
    int travel;
    int labelLeft;
  };
  // Travel is the span the thumb covers, so TrackPixels is travel less the thumb's width; each
  // label starts four pixels past the travel and its width reaches 2 pixels beyond the track's
  // width.
  const Case cases[] = {
      {"weight", [this] { return Add<WdgWightSlider>(0, 0); }, u"Scroll\\line_black_01.png", 114,
       118},
      {"duty", [this] { return Add<WdgDutySlider>(0, 0); }, u"slider\\line_black_timer01.png", 118,
       122},
      {"overtime", [this] { return Add<WdgOtcsSlider>(0, 0); }, u"Scroll\\line_black_timer01.png",
       159, 163},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WdgTrackSlider* slider = c.make();
    const auto track = Skin(c.track);
    ASSERT_FALSE(track->Empty());
    EXPECT_EQ(slider->Width(), track->Width());
    EXPECT_EQ(slider->Height(), track->Height());
    EXPECT_EQ(slider->TrackPixels(), c.travel - slider->Thumb().Width());
    const gs::WdgLabel& label = slider->ValueLabel();
    EXPECT_EQ(label.BoundsRect(),
              Bounds(c.labelLeft, 0, track->Width() - c.labelLeft + 2, track->Height()));
    EXPECT_EQ(slider->ThumbPos(), 0);
  }
}

TEST_F(SliderTest, LabelsShowTheValueTheirOwnWay) {
  auto* weight = Add<WdgWightSlider>(0, 0);
  auto* duty = Add<WdgDutySlider>(0, 20);
  auto* overtime = Add<WdgOtcsSlider>(0, 40);
  // Before any range is set the weight label already shows 0%, while the other two show nothing.
  EXPECT_EQ(weight->ValueLabel().Caption(), u"0%");
  EXPECT_EQ(duty->ValueLabel().Caption(), u"");
  EXPECT_EQ(overtime->ValueLabel().Caption(), u"");

  weight->SetMax(100);
  weight->SetPosition(50);
  EXPECT_EQ(weight->ValueLabel().Caption(), u"50%");
  // The weight label is a share of the range, and an empty range shows 0%.
  weight->SetMax(200);
  weight->SetPosition(60);
  EXPECT_EQ(weight->ValueLabel().Caption(), u"30%");
  // With Min and Max both 60, the position 70 is clamped to 60.
  weight->SetMin(60);
  weight->SetMax(60);
  weight->SetPosition(70);
  EXPECT_EQ(weight->Position(), 60);
  EXPECT_EQ(weight->ValueLabel().Caption(), u"0%");

  // The duty label is the position itself.
  duty->SetMin(40);
  duty->SetMax(100);
  duty->SetPosition(40);
  EXPECT_EQ(duty->ValueLabel().Caption(), u"40%");

  // The overtime label shows only text set on it, not the position.
  overtime->SetMax(4);
  overtime->SetPosition(3);
  EXPECT_EQ(overtime->ValueLabel().Caption(), u"");
  overtime->SetText(u"15 Minutes");
  EXPECT_EQ(overtime->ValueLabel().Caption(), u"15 Minutes");
}

TEST_F(SliderTest, DraggedThumbShowsItsValueAndSnapsOnRelease) {
  auto* duty = Add<WdgDutySlider>(10, 10);
  duty->SetMin(40);
  duty->SetMax(100);
  duty->SetPosition(40);
  int changes = 0;
  duty->OnChange = [&](gs::GsWidget*) { ++changes; };
  // Pixel 51 gives 40 + 51 × 60 / 104 ≈ 69.4, rounded to 69, and 69 maps back to (69 − 40) × 104 /
  // 60 ≈ 50.3, pixel 50.
  ASSERT_EQ(duty->TrackPixels(), 104);

  // Pixel 51 of 104 lies nearest to 69 of 40..100, whose own pixel is 50.
  const int grabX = 10 + 5;
  const int grabY = 10 + 5;
  // The slider sits at (10, 10) with its thumb at pixel 0, so (15, 15) grabs inside the thumb.
  root->MouseMove({}, grabX, grabY);
  root->MouseDown(mbLeft, kLeftHeld, grabX, grabY);
  root->MouseMove(kLeftHeld, grabX + 51, grabY + 30);  // leaving the bar keeps the drag
  EXPECT_EQ(duty->ThumbPos(), 51);
  EXPECT_EQ(duty->Position(), 69);
  EXPECT_EQ(duty->ValueLabel().Caption(), u"69%");
  root->MouseUp(mbLeft, {}, grabX + 51, grabY + 30);
  // Release moves the thumb from the dragged pixel to the pixel of the value it chose.
  EXPECT_EQ(duty->ThumbPos(), 50);
  EXPECT_EQ(duty->Position(), 69);
  EXPECT_EQ(changes, 2);

  // Dragging past the end stops at the last pixel and the maximum.
  root->MouseMove({}, 10 + 55, grabY);
  root->MouseDown(mbLeft, kLeftHeld, 10 + 55, grabY);
  root->MouseMove(kLeftHeld, 10 + 400, grabY);
  root->MouseUp(mbLeft, {}, 10 + 400, grabY);
  // 104 is TrackPixels, the last thumb pixel.
  EXPECT_EQ(duty->ThumbPos(), 104);
  EXPECT_EQ(duty->Position(), 100);
}

TEST_F(SliderTest, PressOnTheTrackStepsTowardIt) {
  auto* weight = Add<WdgWightSlider>(0, 0);
  weight->SetMax(100);
  weight->SetPosition(20);
  // A press on the track right of the thumb moves one step, not to the pressed point.
  Click(80, 5);
  EXPECT_EQ(weight->Position(), 21);
  Click(3 + weight->Thumb().Width() / 2, 5);  // left of the thumb, which sits at 20
  EXPECT_EQ(weight->Position(), 20);
}

TEST_F(SliderTest, DisablingRecoloursTheLabelAndStopsTheThumb) {
  auto* weight = Add<WdgWightSlider>(0, 0);
  auto* duty = Add<WdgDutySlider>(0, 30);
  EXPECT_EQ(LabelColour(*weight), WdgTrackSlider::kValueColour);
  weight->SetFull(true);
  EXPECT_EQ(LabelColour(*weight), WdgTrackSlider::kFullColour);
  weight->SetEnabled(false);
  EXPECT_FALSE(weight->Thumb().Enabled());
  // Disabled colours differ per kind: light grey for the weight label, dark grey for the duty
  // label.
  EXPECT_EQ(LabelColour(*weight), TColor{0xCECECE});
  weight->SetEnabled(true);
  // Re-enabling brings back the full colour because SetFull(true) still holds.
  EXPECT_EQ(LabelColour(*weight), WdgTrackSlider::kFullColour);

  duty->SetEnabled(false);
  EXPECT_EQ(LabelColour(*duty), TColor{0x333333});
  // A disabled thumb cannot be dragged.
  duty->SetMax(100);
  // The duty slider sits at (0, 30) with its thumb at 0, so (5, 35) is on the thumb; the disabled
  // thumb ignores the drag.
  Drag(5, 35, 60, 35);
  EXPECT_EQ(duty->Position(), 0);
}

// Paints the slider alone (no thumb, no label text) onto a cleared bitmap of its size.
std::unique_ptr<TBitmap> PaintTrackOnly(WdgTrackSlider& slider) {
  // Hides the thumb and empties the caption so only the track pictures remain, and moves the
  // slider to (0, 0) so frame columns match the skin pictures' columns; the slider keeps these
  // changes.
  slider.Thumb().SetVisible(false);
  slider.ValueLabel().SetCaption(u"");
  slider.SetLeft(0);
  slider.SetTop(0);
  auto frame = std::make_unique<TBitmap>(slider.Width(), slider.Height(), pf32bit);
  slider.PaintTree(*frame);
  return frame;
}

TEST_F(SliderTest, TrackIsFilledUpToTheThumbWithTheDisabledPicturesWhenDisabled) {
  auto* overtime = Add<WdgOtcsSlider>(0, 0);
  overtime->SetMax(4);
  overtime->SetEnabled(false);
  const auto empty = Skin(u"Scroll\\line_black_timer_un.png");
  const auto filled = Skin(u"Scroll\\line_light_timer_un.png");

  // At 0 only the empty track shows.
  auto frame = PaintTrackOnly(*overtime);
  // Row 7 is sampled every 7th column.
  for (int x = 0; x < frame->Width(); x += 7)
    ASSERT_EQ(PixelAt(*frame, x, 7), PixelAt(*empty, x, 7)) << "x " << x;

  // 2 of 0..4 puts the thumb halfway, and more than 10 pixels leaves filled columns to check.
  overtime->SetPosition(2);
  const int thumb = overtime->ThumbPos();
  ASSERT_GT(thumb, 10);
  frame = PaintTrackOnly(*overtime);
  for (int x = 0; x < thumb; x += 3)
    ASSERT_EQ(PixelAt(*frame, x, 7), PixelAt(*filled, x, 7)) << "x " << x;
  for (int x = thumb; x < frame->Width(); x += 3)
    ASSERT_EQ(PixelAt(*frame, x, 7), PixelAt(*empty, x, 7)) << "x " << x;
  // The groove of the filled picture differs from the empty one, so the split is visible.
  EXPECT_NE(PixelAt(*filled, thumb / 2, 7), PixelAt(*empty, thumb / 2, 7));
}

}  // namespace
}  // namespace fan_widgets_test
