// Painting the widget tree: clipping, origin handling, visibility, layers and DrawGraphic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

#include "PixelSupport.h"
#include "gui/widgets/GsWidget.h"
#include "platform/TCanvas.h"

namespace gs {
namespace {

using test::Pixel;
using test::PixelAt;

// Paints through a closure, in its own coordinates.
class Painted : public GsWidget {
 public:
  Painted(GsWidget* parent, TRect bounds, std::function<void(TBitmap&, const TRect&)> paint = {})
      : paint_(std::move(paint)) {
    SetParent(parent);
    SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  }
  using GsWidget::DrawGraphic;

 protected:
  void Paint(TBitmap& target, const TRect& area) override {
    if (paint_) paint_(target, area);
  }

 private:
  std::function<void(TBitmap&, const TRect&)> paint_;
};

// Fills a rectangle far larger than any widget: only the clip keeps it in place.
std::function<void(TBitmap&, const TRect&)> Flood(TColor color) {
  // The area argument is ignored and a fixed square from (-100, -100) to (100, 100) is filled in
  // the widget's coordinates, so whatever reaches the frame shows the clip the tree set.
  return [color](TBitmap& target, const TRect&) {
    target.Canvas().Brush().Color = color;
    target.Canvas().FillRect(Rect(-100, -100, 100, 100));
  };
}

// Pixels read as blue, green, red and alpha, so red sits in the third place.
const Pixel kRed{0, 0, 255, 255};
const Pixel kBlue{255, 0, 0, 255};
const Pixel kClear{0, 0, 0, 0};

// The parent floods (0, 0) to (8, 8) and the child floods (6, 6) to (16, 16) in frame coordinates.
// After painting, the caller's origin and clip must be back in place.
TEST(GsWidgetPaint, EachWidgetIsClippedToItsOwnBoundsOnly) {
  TBitmap frame(20, 20, pf32bit);
  const TRect callerClip = Rect(0, 0, 19, 19);
  frame.Canvas().SetClipRect(callerClip);
  Painted root(nullptr, Rect(0, 0, 20, 20));
  auto* parent = new Painted(&root, Rect(0, 0, 8, 8), Flood(clBlue));
  new Painted(parent, Rect(6, 6, 16, 16), Flood(clRed));

  root.PaintTree(frame);

  EXPECT_EQ(PixelAt(frame, 5, 5), kBlue);
  EXPECT_EQ(PixelAt(frame, 7, 7), kRed) << "child over its parent";
  EXPECT_EQ(PixelAt(frame, 15, 15), kRed) << "child outside its parent is still painted";
  EXPECT_EQ(PixelAt(frame, 16, 16), kClear) << "nothing beyond the child's own bounds";
  EXPECT_EQ(PixelAt(frame, 0, 10), kClear);
  EXPECT_EQ(frame.Canvas().ViewportOrigin(), (TPoint{0, 0}));
  EXPECT_EQ(frame.Canvas().ClipRect(), std::optional<TRect>(callerClip));
}

TEST(GsWidgetPaint, InvisibleWidgetHidesItsWholeSubtree) {
  TBitmap frame(10, 10, pf32bit);
  Painted root(nullptr, Rect(0, 0, 10, 10));
  auto* hidden = new Painted(&root, Rect(0, 0, 5, 5), Flood(clBlue));
  new Painted(hidden, Rect(0, 0, 5, 5), Flood(clRed));
  int paints = 0;
  // The counter shows that hiding skips OnPaint as well as Paint.
  hidden->OnPaint = [&](GsWidget*) { ++paints; };
  hidden->SetVisible(false);
  root.PaintTree(frame);
  EXPECT_EQ(PixelAt(frame, 2, 2), kClear);
  EXPECT_EQ(paints, 0);
}

TEST(GsWidgetPaint, OnPaintFollowsTheChildren) {
  TBitmap frame(10, 10, pf32bit);
  std::vector<std::string> order;
  Painted root(nullptr, Rect(0, 0, 10, 10),
               [&](TBitmap&, const TRect&) { order.push_back("root"); });
  new Painted(&root, Rect(0, 0, 5, 5), [&](TBitmap&, const TRect&) { order.push_back("child"); });
  root.OnPaint = [&](GsWidget*) { order.push_back("root OnPaint"); };
  root.PaintTree(frame);
  // The order is the widget's own Paint, then its children, then OnPaint.
  EXPECT_EQ(order, (std::vector<std::string>{"root", "child", "root OnPaint"}));
}

// A child of `root` at `bounds` that paints its children through a layer `contentWidth` wide.
Painted* NewLayeredView(Painted& root, const TRect& bounds, int contentWidth) {
  auto* view = new Painted(&root, bounds);
  view->Options << woLayer;
  view->ContentWidth = contentWidth;
  return view;
}

TEST(GsWidgetPaint, LayerShowsItsContentFromTheScrollOffset) {
  TBitmap frame(6, 1, pf32bit);
  Painted root(nullptr, Rect(0, 0, 6, 1));
  // The view covers frame x 1 to 4. With a scroll of 2, frame x 1 is view x 0, which is content x
  // 2, so its red is 20. Frame x 3 is content x 4, so its red is 40.
  Painted* view = NewLayeredView(root, Rect(1, 0, 4, 1), 6);
  view->SetScrollOffset(2, 0);
  // Content column x is red 10 * x, opaque.
  new Painted(view, Rect(0, 0, 6, 1), [](TBitmap& target, const TRect&) {
    for (int x = 0; x < 6; ++x) {
      // The red value of each column names it, so a frame pixel shows which content column it came
      // from.
      target.Canvas().Brush().Color = RGB(static_cast<std::uint8_t>(10 * x), 0, 0);
      target.Canvas().FillRect(Rect(x, 0, x + 1, 1));
    }
  });
  root.PaintTree(frame);
  EXPECT_EQ(PixelAt(frame, 0, 0), kClear);
  EXPECT_EQ(PixelAt(frame, 1, 0), (Pixel{0, 0, 20, 255}));
  EXPECT_EQ(PixelAt(frame, 3, 0), (Pixel{0, 0, 40, 255}));
  EXPECT_EQ(PixelAt(frame, 4, 0), kClear) << "the view is 3 pixels wide";
}

// Only the part of a layer that is blended is painted: a picture lying elsewhere in the content
// is not even decoded until scrolling brings it into view, and then it shows.
TEST(GsWidgetPaint, ALayerPaintsOnlyWhatItsScrollOffsetShows) {
  TBitmap frame(3, 1, pf32bit);
  Painted root(nullptr, Rect(0, 0, 3, 1));
  // The content is 9 wide and the view 3 wide. At offset 0 the view shows columns 0 to 2, and at
  // offset 6 it shows columns 6 to 8, where the dot at column 7 appears at frame x 1.
  Painted* view = NewLayeredView(root, Rect(0, 0, 3, 1), 9);
  int decoded = 0;
  TBitmap dot;
  // The 1 x 1 bitmap gets its pixels from the closure only when they are first needed, and the
  // counter records whether that happened.
  dot.DeferPixels(1, 1, [&decoded] {
    ++decoded;
    platform::PixelMemory pixel = platform::AllocatePixelMemory(4, false);
    // These bytes are blue, green, red and alpha, so this pixel is opaque green.
    const std::uint8_t green[4] = {0, 255, 0, 255};
    std::copy(green, green + 4, pixel.get());
    return pixel;
  });
  new Painted(view, Rect(7, 0, 8, 1), [&dot](TBitmap& target, const TRect&) {
    target.Canvas().AlphaBlend(Rect(0, 0, 1, 1), dot, TPoint{0, 0}, TBlendFunction{});
  });
  view->SetScrollOffset(0, 0);
  root.PaintTree(frame);
  EXPECT_EQ(decoded, 0) << "drawn outside the shown part of the layer";
  EXPECT_EQ(PixelAt(frame, 1, 0), kClear);

  view->SetScrollOffset(6, 0);
  root.PaintTree(frame);
  EXPECT_EQ(decoded, 1);
  EXPECT_EQ(PixelAt(frame, 1, 0), (Pixel{0, 255, 0, 255})) << "content column 7";
}

// The blended cases put the premultiplied source over the target. Onto opaque (9, 9, 9), blue is
// 100 + 9 * 127 / 255, about 104. The 24-bit case blends straight: blue is 200 * 128 / 255 + 10 *
// 127 / 255, about 105.4, giving 105, and the target's alpha stays 0.
TEST(GsWidgetPaint, DrawGraphicFollowsTheAlphaFormat) {
  struct Case {
    GsAlphaFormat format;
    TPixelFormat targetFormat;
    Pixel before;
    Pixel after;
  };
  // The source pixel is (b 200, g 100, r 50, a 128); premultiplied it is (100, 50, 25, 128).
  const Case cases[] = {
      {gafPremultiplied, pf32bit, kClear, {200, 100, 50, 128}},  // taken as premultiplied as is
      {gafDefined, pf32bit, kClear, {100, 50, 25, 128}},
      {gafDefined, pf32bit, {9, 9, 9, 255}, {104, 54, 29, 255}},
      {gafIgnored,
       pf32bit,
       {9, 9, 9, 255},
       {100, 50, 25, 128}},  // opaque copy of the premultiplied pixel
      {gafDefined, pf24bit, {10, 20, 30, 0}, {105, 60, 40, 0}},  // straight-alpha software blend
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "format " << int(c.format) << ", target " << int(c.targetFormat));
    TBitmap source(1, 1, pf32bit);
    test::SetPixel(source, 0, 0, Pixel{200, 100, 50, 128});
    TBitmap target(1, 1, c.targetFormat);
    test::SetPixel(target, 0, 0, c.before);
    Painted widget(nullptr, Rect(0, 0, 1, 1));
    widget.AlphaFormat = c.format;
    widget.DrawGraphic(target, Rect(0, 0, 1, 1), source);
    EXPECT_EQ(PixelAt(target, 0, 0), c.after);
    EXPECT_EQ(PixelAt(source, 0, 0), (Pixel{200, 100, 50, 128}))
        << "the widget's own picture is kept";
  }
}

}  // namespace
}  // namespace gs
