/*
 * Checks pixel by pixel how TCanvas draws filled rectangles, outlined rectangles, lines,
 * polylines, polygons and ellipses on tiny 32-bit bitmaps. Each test builds a fresh ShapeCanvas
 * with a red pen and a blue brush, draws, and compares the bitmap through Colours with a picture
 * in which each character is one pixel. The rules pinned down are the viewport origin shift, the
 * clip in device coordinates, exclusive right and bottom edges, pen widths and even-odd filling.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PixelAssertions.h"
#include "platform/TBitmap.h"
#include "platform/TCanvas.h"

namespace {

// 'P' pen (red), 'B' brush (blue), '.' untouched, '?' anything else.
std::string Colours(const TBitmap& bitmap) {
  std::string rows;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      const Bytes p = PixelAt(bitmap, x, y);
      // PixelAt returns bytes in blue, green, red, alpha order, so clRed reads as {0, 0, 255, 255}
      // and clBlue as {255, 0, 0, 255}.
      if (p == Bytes{0, 0, 255, 255})
        rows += 'P';
      else if (p == Bytes{255, 0, 0, 255})
        rows += 'B';
      else if (p == Bytes{0, 0, 0, 0})
        rows += '.';
      else
        rows += '?';
    }
    rows += '\n';
  }
  return rows;
}

// bitmap is declared before canvas, so it is constructed first and canvas can bind to its
// Canvas(); swapping the two fields would bind the reference to a bitmap not yet constructed.
struct ShapeCanvas {
  explicit ShapeCanvas(int width, int height)
      : bitmap(width, height, pf32bit), canvas(bitmap.Canvas()) {
    canvas.Pen().Color = clRed;
    canvas.Brush().Color = clBlue;
  }
  TBitmap bitmap;
  TCanvas& canvas;
};

TEST(CanvasShapes, FillRectMovesByTheOriginAndStopsAtTheClip) {
  ShapeCanvas s(6, 4);
  s.canvas.SetViewportOrigin({1, 1});
  s.canvas.SetClipRect(Rect(2, 0, 5, 4));  // device coordinates
  // The logical rectangle moves to device (1, 1, 4, 3) and the clip cuts it to (2, 1, 4, 3):
  // columns 2 and 3 of rows 1 and 2.
  s.canvas.FillRect(Rect(0, 0, 3, 2));
  EXPECT_EQ(Colours(s.bitmap),
            "......\n"
            "..BB..\n"
            "..BB..\n"
            "......\n");

  const std::string before = Colours(s.bitmap);
  // With a clear brush FillRect paints nothing, even over a rectangle larger than the bitmap.
  s.canvas.Brush().Style = bsClear;
  s.canvas.FillRect(Rect(-1, -1, 5, 5));
  EXPECT_EQ(Colours(s.bitmap), before);
}

TEST(CanvasShapes, FillRectOnTwentyFourBitsWritesOnlyColour) {
  TBitmap bitmap(3, 1, pf24bit);
  bitmap.Canvas().Brush().Color = RGB(1, 2, 3);
  bitmap.Canvas().FillRect(Rect(1, 0, 2, 1));
  // A 24-bit bitmap has three bytes per pixel, so PixelAt reports alpha as -1; RGB(1, 2, 3) lands
  // as blue 3, green 2, red 1, and the neighbours on both sides stay zero.
  EXPECT_EQ(PixelAt(bitmap, 0, 0), (Bytes{0, 0, 0, -1}));
  EXPECT_EQ(PixelAt(bitmap, 1, 0), (Bytes{3, 2, 1, -1}));
  EXPECT_EQ(PixelAt(bitmap, 2, 0), (Bytes{0, 0, 0, -1}));
}

TEST(CanvasShapes, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
  ShapeCanvas s(6, 5);
  // The one-pixel outline covers x 0 to 4 and y 0 to 3, so right and bottom are exclusive and
  // column 5 and row 4 stay clear.
  s.canvas.Rectangle(Rect(0, 0, 5, 4));
  EXPECT_EQ(Colours(s.bitmap),
            "PPPPP.\n"
            "PBBBP.\n"
            "PBBBP.\n"
            "PPPPP.\n"
            "......\n");

  ShapeCanvas wide(7, 7);
  wide.canvas.Pen().Width = 2;
  // A 2-pixel pen straddles each edge: the left edge at x 1 covers columns 0 and 1, the last
  // column 5 covers 4 and 5, leaving a 2 by 2 fill at 2 and 3.
  wide.canvas.Rectangle(Rect(1, 1, 6, 6));
  EXPECT_EQ(Colours(wide.bitmap),
            "PPPPPP.\n"
            "PPPPPP.\n"
            "PPBBPP.\n"
            "PPBBPP.\n"
            "PPPPPP.\n"
            "PPPPPP.\n"
            ".......\n");

  ShapeCanvas penless(4, 4);
  penless.canvas.Pen().Style = psClear;  // the desktop call then leaves out right and bottom
  penless.canvas.Rectangle(Rect(0, 0, 4, 4));
  EXPECT_EQ(Colours(penless.bitmap), "BBB.\nBBB.\nBBB.\n....\n");
}

TEST(CanvasShapes, LinesLeaveOutTheEndPointAndFollowTheOrigin) {
  ShapeCanvas s(6, 4);
  s.canvas.SetViewportOrigin({1, 0});
  // The origin {1, 0} puts the pen at device (1, 1).
  s.canvas.MoveTo(0, 1);
  s.canvas.LineTo(4, 1);  // device x 1..4, the end (5) excluded
  s.canvas.LineTo(4, 3);  // continues from the pen position
  EXPECT_EQ(Colours(s.bitmap),
            "......\n"
            ".PPPPP\n"
            ".....P\n"
            "......\n");

  ShapeCanvas diagonal(4, 4);
  diagonal.canvas.MoveTo(0, 0);
  diagonal.canvas.LineTo(3, 3);
  // The end point (3, 3) is left out, so only three pixels of the diagonal are set.
  EXPECT_EQ(Colours(diagonal.bitmap), "P...\n.P..\n..P.\n....\n");
}

TEST(CanvasShapes, WidePenCoversItsWidthAndTheEndPoint) {
  ShapeCanvas s(7, 5);
  s.canvas.Pen().Width = 3;
  const std::vector<TPoint> path{{1, 2}, {5, 2}};
  s.canvas.Polyline(path);
  // The 3-pixel pen covers rows 1 to 3 and reaches half its width, one pixel, past both end
  // points, so columns 0 to 6 are set.
  EXPECT_EQ(Colours(s.bitmap),
            ".......\n"
            "PPPPPPP\n"
            "PPPPPPP\n"
            "PPPPPPP\n"
            ".......\n");
}

TEST(CanvasShapes, PolygonFillsEvenOdd) {
  ShapeCanvas s(9, 9);
  s.canvas.Pen().Style = psClear;
  // An outer square and an inner one joined by a bridge walked both ways: the inner is a hole.
  const std::vector<TPoint> ring{{0, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 0},
                                 {2, 2}, {6, 2}, {6, 6}, {2, 6}, {2, 2}};
  s.canvas.Polygon(ring);
  // Right and bottom edges are exclusive, so the outer square fills 0 to 7 and the hole clears 2
  // to 5.
  EXPECT_EQ(Colours(s.bitmap),
            "BBBBBBBB.\n"
            "BBBBBBBB.\n"
            "BB....BB.\n"
            "BB....BB.\n"
            "BB....BB.\n"
            "BB....BB.\n"
            "BBBBBBBB.\n"
            "BBBBBBBB.\n"
            ".........\n");
}

TEST(CanvasShapes, PolygonOutlineClosesThePath) {
  ShapeCanvas s(5, 5);
  const std::vector<TPoint> square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  s.canvas.Polygon(square);
  // The pen outlines all four sides, including the closing one from (0, 4) back to (0, 0), and the
  // brush fills the 3 by 3 interior.
  EXPECT_EQ(Colours(s.bitmap),
            "PPPPP\n"
            "PBBBP\n"
            "PBBBP\n"
            "PBBBP\n"
            "PPPPP\n");
}

TEST(CanvasShapes, EllipseIsSymmetricInsideItsBounds) {
  ShapeCanvas s(9, 7);
  s.canvas.Ellipse(Rect(0, 0, 9, 7));
  // The shape stays within columns 0 to 8 and rows 0 to 6, each row mirrored left to right and the
  // rows mirrored top to bottom.
  EXPECT_EQ(Colours(s.bitmap),
            "..PPPPP..\n"
            ".PBBBBBP.\n"
            "PBBBBBBBP\n"
            "PBBBBBBBP\n"
            "PBBBBBBBP\n"
            ".PBBBBBP.\n"
            "..PPPPP..\n");
}

// Every primitive, drawn all over a clipped canvas, leaves the outside alone.
TEST(CanvasShapes, EveryPrimitiveStaysInsideTheClip) {
  // Each lambda reaches past the clip in its own way: a fill, two outlined rectangles, a line, an
  // ellipse, a star-shaped polygon and a wide polyline.
  const std::vector<std::function<void(TCanvas&)>> primitives{
      [](TCanvas& c) { c.FillRect(Rect(-5, -5, 20, 20)); },
      [](TCanvas& c) { c.Rectangle(Rect(-5, -5, 20, 20)); },
      [](TCanvas& c) { c.Rectangle(Rect(-1, -1, 6, 6)); },
      [](TCanvas& c) {
        c.MoveTo(-10, 3);
        c.LineTo(30, 3);
      },
      [](TCanvas& c) { c.Ellipse(Rect(-3, -3, 14, 14)); },
      [](TCanvas& c) {
        const std::vector<TPoint> star{{-5, -5}, {20, 0}, {0, 20}, {15, -10}, {5, 25}};
        c.Polygon(star);
      },
      [](TCanvas& c) {
        c.Pen().Width = 4;
        const std::vector<TPoint> zigzag{{-5, 0}, {12, 6}, {-5, 12}};
        c.Polyline(zigzag);
      },
  };
  for (std::size_t i = 0; i < primitives.size(); ++i) {
    // A fresh canvas per primitive, so the wider pen set by the last lambda does not carry over
    // and every run starts transparent.
    ShapeCanvas s(10, 10);
    s.canvas.SetViewportOrigin({2, 1});
    s.canvas.SetClipRect(Rect(3, 3, 7, 6));
    primitives[i](s.canvas);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 10; ++x) {
        // Pixels inside the device clip may hold anything; every other pixel must still be all
        // zero.
        if (Rect(3, 3, 7, 6).Contains({x, y})) continue;
        ASSERT_EQ(PixelAt(s.bitmap, x, y), (Bytes{0, 0, 0, 0}))
            << "primitive " << i << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
