// The scroll bar base through a minimal slider: a 10 x 10 thumb button on a 110 x 10 bar whose
// track is the thumb's left edge, 0..100. Min 0, Max 10 unless a case says otherwise.
#include <gtest/gtest.h>

#include <vector>

#include "ListsFixture.h"
#include "gui/scroll/TrWdgCustomScrollBar.h"
#include "gui/widgets/WdgButton.h"

namespace gs {
namespace {

using test::ListsFixture;

// Makes the abstract scroll bar concrete as a horizontal slider. The pointer x is the track pixel,
// the origin is 0 and the length comes from trackLength. The thumb's mouse events are forwarded to
// the base's Thumb handlers, and presses on the bar itself go to TrackMouseDown.
class TestSlider : public TrWdgCustomScrollBar {
 public:
  TestSlider() {
    SetBounds(0, 0, 110, 10);
    // The thumb is created by its member initializer before this body runs, so it exists to be
    // parented here.
    thumb->SetParent(this);
    thumb->SetBounds(0, 0, 10, 10);
    thumb->OnMouseDown = [this](GsWidget* s, TMouseButton b, TShiftState sh, int x, int y) {
      ThumbMouseDown(s, b, sh, x, y);
    };
    thumb->OnMouseMove = [this](GsWidget* s, TShiftState sh, int x, int y) {
      ThumbMouseMove(s, sh, x, y);
    };
    thumb->OnMouseUp = [this](GsWidget* s, TMouseButton b, TShiftState sh, int x, int y) {
      ThumbMouseUp(s, b, sh, x, y);
    };
  }

  WdgButton* thumb = new WdgButton();
  int trackLength = 100;

 protected:
  int TrackLength() override { return trackLength; }
  int TrackOrigin() override { return 0; }
  int PointToTrack(int x, int) override { return x; }
  // Treats x as relative to the thumb. Thumb at 30, grabbed at 4, pointer at thumb x 10 gives 10 +
  // 30 - 4 = 36 as the new left edge.
  int DragPointToTrack(int x, int) override { return x + thumb->Left() - dragOffset_; }
  // GetThumbPos is thumb->Left(), so the offset reduces to x, the grab point within the thumb.
  void BeginDrag(int x, int) override { dragOffset_ = x + thumb->Left() - GetThumbPos(); }
  int GetThumbPos() override { return thumb->Left(); }
  void SetThumbPos(int pixel) override { thumb->SetLeft(pixel); }
  void DoMouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    TrackMouseDown(button, shift, x, y);
  }

 private:
  int dragOffset_ = 0;
};

class ScrollBarTest : public ListsFixture {
 protected:
  void SetUp() override {
    ListsFixture::SetUp();
    slider->SetParent(root.get());
    slider->SetLeft(50);
    slider->SetTop(100);
    // Records the position after every change.
    slider->OnChange = [this](GsWidget*) { changes.push_back(slider->Position()); };
  }

  int ThumbPixel() const { return slider->thumb->Left(); }
  // Root coordinates of a point on the thumb, `grab` pixels from its left edge.
  int ThumbX(int grab) const { return slider->Left() + ThumbPixel() + grab; }
  // The vertical middle of the 10 px bar.
  int BarY() const { return slider->Top() + 5; }

  TestSlider* slider = new TestSlider();
  std::vector<int> changes;
};

TEST_F(ScrollBarTest, MapsValuesAndPixelsWithinTheEnds) {
  struct Case {
    int min, max, length, value, pixel;
  };
  // The pixel is (value - min) * length / (max - min), rounded to nearest and clamped to
  // 0..length. Value 70 in 40..100 gives 50; value 1 in 0..3 gives 33.3, which rounds to 33.
  for (Case c : {Case{0, 10, 100, 0, 0}, Case{0, 10, 100, 10, 100}, Case{0, 10, 100, -5, 0},
                 Case{0, 10, 100, 15, 100}, Case{0, 10, 100, 3, 30}, Case{40, 100, 100, 40, 0},
                 Case{40, 100, 100, 70, 50}, Case{40, 100, 100, 100, 100}, Case{0, 3, 100, 1, 33},
                 Case{0, 3, 100, 2, 67}}) {
    slider->SetMin(c.min);
    slider->SetMax(c.max);
    slider->trackLength = c.length;
    EXPECT_EQ(slider->PosToPixel(c.value), c.pixel)
        << c.min << ".." << c.max << " value " << c.value;
  }

  struct Back {
    int min, max, pixel, value;
  };
  // The reverse takes the nearest value, with halves going up: pixel 4 gives 0, pixel 5 gives 1
  // and pixel 36 gives 4. Pixels beyond either end clamp.
  for (Back c : {Back{0, 10, -10, 0}, Back{0, 10, 0, 0}, Back{0, 10, 4, 0}, Back{0, 10, 5, 1},
                 Back{0, 10, 34, 3}, Back{0, 10, 36, 4}, Back{0, 10, 100, 10}, Back{0, 10, 130, 10},
                 Back{40, 100, 50, 70}, Back{40, 100, -1, 40}}) {
    slider->SetMin(c.min);
    slider->SetMax(c.max);
    slider->trackLength = 100;
    EXPECT_EQ(slider->PixelToPos(c.pixel), c.value)
        << c.min << ".." << c.max << " pixel " << c.pixel;
  }
}

// When min equals max, or the track length is 0, every value maps to pixel 0 and every pixel maps
// to min. Min is still 5 after SetMax(10).
TEST_F(ScrollBarTest, AnEmptyRangeOrTrackMapsEverythingToTheStart) {
  slider->SetMin(5);
  slider->SetMax(5);
  EXPECT_EQ(slider->PosToPixel(5), 0);
  EXPECT_EQ(slider->PixelToPos(60), 5);
  slider->SetMax(10);
  slider->trackLength = 0;
  EXPECT_EQ(slider->PosToPixel(8), 0);
  EXPECT_EQ(slider->PixelToPos(60), 5);
}

TEST_F(ScrollBarTest, SetPositionClampsMovesTheThumbAndReports) {
  slider->SetPosition(3);
  EXPECT_EQ(ThumbPixel(), 30);
  slider->SetPosition(15);
  EXPECT_EQ(slider->Position(), 10);
  EXPECT_EQ(ThumbPixel(), 100);
  slider->SetPosition(-4);
  EXPECT_EQ(slider->Position(), 0);
  EXPECT_EQ(ThumbPixel(), 0);
  slider->SetPosition(0);  // unchanged: nothing
  // Setting 15 and -4 clamps them to 10 and 0. Setting an unchanged 0 fires nothing, so there are
  // three entries.
  EXPECT_EQ(changes, (std::vector<int>{3, 10, 0}));
  EXPECT_GT(repaints, 0);

  // The counter is reset so that only the two SetMax calls count; the identical second call
  // repaints nothing.
  repaints = 0;
  slider->SetMax(20);
  slider->SetMax(20);
  EXPECT_EQ(repaints, 1) << "range setters repaint only on a change";
}

TEST_F(ScrollBarTest, DraggingTheThumbFollowsFreelyAndSnapsOnRelease) {
  struct Case {
    int dragTo, whileDragging, released, snappedPixel;
  };
  // The thumb starts at value 3 (pixel 30) and is grabbed 4 pixels from its left edge.
  for (Case c : {Case{34, 3, 3, 30}, Case{36, 4, 4, 40}, Case{-20, 0, 0, 0}, Case{150, 10, 10, 100},
                 Case{30, 3, 3, 30}}) {
    SCOPED_TRACE("drag to " + std::to_string(c.dragTo));
    slider->SetPosition(3);
    changes.clear();
    const int grabX = ThumbX(4);
    root->MouseMove({}, grabX, BarY());
    root->MouseDown(mbLeft, test::kLeftHeld, grabX, BarY());
    EXPECT_TRUE(slider->Dragging());

    // Bar left plus target plus the 4 px grab puts the thumb's left edge on dragTo.
    const int pointerX = slider->Left() + c.dragTo + 4;  // may leave the bar: the thumb is captured
    root->MouseMove(test::kLeftHeld, pointerX, BarY() + 30);
    EXPECT_EQ(ThumbPixel(), std::clamp(c.dragTo, 0, 100)) << "the thumb follows the pointer";
    EXPECT_EQ(slider->Position(), c.whileDragging);

    root->MouseUp(mbLeft, {}, pointerX, BarY() + 30);
    EXPECT_FALSE(slider->Dragging());
    EXPECT_EQ(slider->Position(), c.released);
    EXPECT_EQ(ThumbPixel(), c.snappedPixel);
    const bool moved = std::clamp(c.dragTo, 0, 100) != 30;
    const bool snapped = std::clamp(c.dragTo, 0, 100) != c.snappedPixel;
    EXPECT_EQ(changes.size(), static_cast<std::size_t>(moved) + static_cast<std::size_t>(snapped));
    // The pointer moves away with no button held before the next case.
    root->MouseMove({}, 0, 0);
  }
}

TEST_F(ScrollBarTest, APressOnTheTrackStepsOnceTowardIt) {
  struct Case {
    int smallChange, trackPixel, expected;
  };
  // The thumb at 3 covers pixels 30..39. Pixel 80 steps up to 4 and pixel 5 steps down to 2. Pixel
  // 27 is nearest value 3, the current one, so the position stays. Pixel 105 is past the track and
  // steps 5 up to 8.
  for (Case c : {Case{1, 80, 4}, Case{1, 5, 2}, Case{1, 27, 3}, Case{2, 99, 5}, Case{5, 105, 8}}) {
    slider->SetPosition(3);
    slider->SmallChange = c.smallChange;
    // Beside the thumb (which covers pixels 30..39), or on the bar's right end beyond the track.
    root->MouseDown(mbLeft, test::kLeftHeld, slider->Left() + c.trackPixel, BarY());
    root->MouseUp(mbLeft, {}, slider->Left() + c.trackPixel, BarY());
    EXPECT_EQ(slider->Position(), c.expected)
        << "step " << c.smallChange << " toward pixel " << c.trackPixel;
  }

  slider->SetPosition(3);
  // Called directly, in slider coordinates.
  slider->TrackMouseDown(mbRight, {}, 80, 5);
  EXPECT_EQ(slider->Position(), 3) << "only the left button steps";
}

TEST_F(ScrollBarTest, OnlyALeftPressOnAnEnabledBarDragsTheThumb) {
  slider->SetPosition(3);
  // A right press does not start a drag, and neither does a press on a disabled bar. A bar
  // disabled in mid-drag neither moves its thumb nor ends the drag.
  slider->ThumbMouseDown(slider->thumb, mbRight, {}, 4, 5);
  EXPECT_FALSE(slider->Dragging());

  slider->SetEnabled(false);
  slider->ThumbMouseDown(slider->thumb, mbLeft, {}, 4, 5);
  EXPECT_FALSE(slider->Dragging());

  slider->SetEnabled(true);
  slider->ThumbMouseDown(slider->thumb, mbLeft, {}, 4, 5);
  slider->SetEnabled(false);
  slider->ThumbMouseMove(slider->thumb, test::kLeftHeld, 30, 5);
  EXPECT_EQ(ThumbPixel(), 30) << "a disabled bar does not move its thumb";
  slider->ThumbMouseUp(slider->thumb, mbLeft, {}, 30, 5);
  EXPECT_TRUE(slider->Dragging()) << "nor does it end the drag";
}

}  // namespace
}  // namespace gs
