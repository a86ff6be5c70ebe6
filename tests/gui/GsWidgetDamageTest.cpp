// What a host that repaints only what changed learns from the tree (the area a widget paints,
// changes and moves as they are reported), the damage region that gathers those areas, and
// painting the tree within an area only.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "PixelSupport.h"
#include "gui/graphics/Compositing.h"
#include "gui/graphics/DamageRegion.h"
#include "gui/widgets/GsWidget.h"
#include "platform/TCanvas.h"

namespace gs {
namespace {

// A widget that fills whatever area it is given with an optional colour. With no colour it paints
// nothing, so only its children show. SetColor goes through Invalidate, which is what reports a
// Changed area to the host.
class Filled : public GsWidget {
 public:
  Filled(GsWidget* parent, TRect bounds, std::optional<TColor> color = std::nullopt)
      : color_(color) {
    SetParent(parent);
    SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  }
  void SetColor(TColor color) {
    color_ = color;
    Invalidate();
  }

 protected:
  void Paint(TBitmap& target, const TRect& area) override {
    if (!color_) return;
    target.Canvas().Brush().Color = *color_;
    target.Canvas().FillRect(area);
  }

 private:
  std::optional<TColor> color_;
};

struct Report {
  TRect area;
  DamageKind kind;
  // The defaulted equality lets whole lists of reports be compared at once. The operator<< below
  // prints them readably when a test fails.
  friend bool operator==(const Report&, const Report&) = default;
};

std::ostream& operator<<(std::ostream& out, const Report& r) {
  return out << (r.kind == DamageKind::Changed ? "changed " : "moved ") << r.area.Left << ","
             << r.area.Top << "-" << r.area.Right << "," << r.area.Bottom;
}

class GsWidgetDamage : public ::testing::Test {
 protected:
  GsWidgetDamage() {
    // The host callback on the root records every report in order. Tests clear the list after
    // building their widgets, so reports made during construction do not count.
    root.SetHostDamage([this](const TRect& area, DamageKind kind) {
      reports.push_back({area, kind});
    });
  }
  // Children made with new below are handed to the tree as their parent, and the fixture never
  // deletes them itself.
  Filled root{nullptr, Rect(0, 0, 100, 100)};
  std::vector<Report> reports;
};

TEST_F(GsWidgetDamage, PaintedAreaCoversTheChildrenAndIsCutByLayersAndHiddenParents) {
  auto* panel = new Filled(&root, Rect(10, 10, 40, 40));
  auto* overhang = new Filled(panel, Rect(25, 0, 45, 5));  // paints outside its parent
  auto* view = new Filled(&root, Rect(50, 50, 70, 60));
  view->Options << woLayer;
  view->ContentWidth = 100;
  view->ContentHeight = 100;
  view->SetScrollOffset(0, 20);
  auto* row = new Filled(view, Rect(0, 25, 50, 30));  // wider than the view's window
  auto* scrolledAway = new Filled(view, Rect(0, 0, 10, 5));

  // The overhang sits at (25, 0) to (45, 5) inside the panel. Shifted by the panel's origin (10,
  // 10), it becomes (35, 10) to (55, 15), which runs past the panel's right edge at 40.
  EXPECT_EQ(overhang->PaintedArea(), Rect(35, 10, 55, 15));
  // The panel's area is the union of its own bounds and the overhang's area, so it reaches x 55.
  EXPECT_EQ(panel->PaintedArea(), Rect(10, 10, 55, 40));
  // The row's content y 25 minus the scroll of 20 gives view y 5, which is root y 55. Its width of
  // 50 is cut to the view's window from x 50 to 70.
  EXPECT_EQ(row->PaintedArea(), Rect(50, 55, 70, 60));
  // The row at content y 0 to 5, minus the scroll of 20, lands at -20 to -15, above the view's
  // window, so it paints nothing.
  EXPECT_TRUE(scrolledAway->PaintedArea().IsEmpty());
  // A layer clips its children to its own bounds, so the view's area stays its bounds even though
  // the row is wider.
  EXPECT_EQ(view->PaintedArea(), Rect(50, 50, 70, 60));

  overhang->SetVisible(false);
  EXPECT_EQ(panel->PaintedArea(), Rect(10, 10, 40, 40)) << "a hidden child paints nothing";
  EXPECT_EQ(overhang->PaintedArea(), Rect(35, 10, 55, 15)) << "its own place still counts";
  panel->SetVisible(false);
  EXPECT_TRUE(overhang->PaintedArea().IsEmpty()) << "under a hidden parent";
}

// Each report carries the area the step touched. A colour change or hiding reports the widget's
// area as Changed. A move or resize reports the old area and then the new one as Moved. SetBounds
// takes left, top, width and height, so (30, 10, 20, 5) becomes (30, 10) to (50, 15).
TEST_F(GsWidgetDamage, ChangesAndMovesAreReportedWithTheAreasTheyTouch) {
  auto* panel = new Filled(&root, Rect(10, 10, 20, 20), clRed);
  // This drops the reports made while the panel was created.
  reports.clear();

  panel->SetColor(clBlue);
  panel->SetLeft(30);
  panel->SetLeft(30);  // unchanged: nothing
  panel->SetBounds(30, 10, 20, 5);
  panel->BringToFront();  // already on top: nothing
  panel->SetVisible(false);

  EXPECT_EQ(reports, (std::vector<Report>{
                         {Rect(10, 10, 20, 20), DamageKind::Changed},
                         {Rect(10, 10, 20, 20), DamageKind::Moved},
                         {Rect(30, 10, 40, 20), DamageKind::Moved},
                         {Rect(30, 10, 40, 20), DamageKind::Moved},
                         {Rect(30, 10, 50, 15), DamageKind::Moved},
                         {Rect(30, 10, 50, 15), DamageKind::Changed},
                     }));
  reports.clear();
  // Deleting the widget reports the area it leaves as Moved.
  delete panel;
  EXPECT_EQ(reports, (std::vector<Report>{{Rect(30, 10, 50, 15), DamageKind::Moved}}));
}

// Painting within the changed area alone gives the frame a full paint gives, through a layer
// too, and leaves every pixel outside the area as it was.
TEST_F(GsWidgetDamage, PaintingWithinAnAreaMatchesAFullPaintThere) {
  root.SetColor(clGray);
  auto* view = new Filled(&root, Rect(20, 20, 60, 60), RGB(0, 0, 128));
  view->Options << woLayer;
  view->ContentWidth = 40;
  view->ContentHeight = 120;
  view->SetScrollOffset(0, 30);
  std::vector<Filled*> rows;
  for (int i = 0; i < 10; ++i)
    rows.push_back(new Filled(view, Bounds(5, 12 * i, 30, 10), RGB(20 * i, 100, 50)));
  // The yellow widget overlaps the changed area from x 50 to 55 and y 38 to 45, so the partial
  // paint must also redraw what lies above the row.
  new Filled(&root, Rect(50, 35, 90, 45), clYellow);  // over the view

  TBitmap partial(100, 100, pf32bit), full(100, 100, pf32bit);
  // A full paint first leaves the previous frame in partial, which is what the pixels outside the
  // area must keep.
  root.PaintTree(partial);
  reports.clear();
  rows[4]->SetColor(clRed);
  ASSERT_EQ(reports.size(), 1u);
  const TRect changed = reports[0].area;
  EXPECT_EQ(changed, Rect(25, 38, 55, 48));

  // A marker outside the area must survive the partial paint.
  test::SetPixel(partial, 1, 1, test::Pixel{1, 2, 3, 255});
  // Clearing first makes the area start as blank as the new full bitmap, so the old red-free row
  // cannot mix into the repaint.
  ClearArea(partial, changed);
  root.PaintTreeWithin(partial, changed);
  root.PaintTree(full);
  EXPECT_EQ(test::PixelAt(partial, 1, 1), (test::Pixel{1, 2, 3, 255}));
  // Once the marker has been checked, it is copied from full so the loop below compares every
  // pixel.
  test::SetPixel(partial, 1, 1, test::PixelAt(full, 1, 1));
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      ASSERT_EQ(test::PixelAt(partial, x, y), test::PixelAt(full, x, y)) << x << "," << y;
}

TEST(DamageRegion, MergesWhatTouchesKeepsApartWhatDoesNotAndStaysShort) {
  DamageRegion region;
  EXPECT_TRUE(region.IsEmpty());
  region.Add(TRect{});
  EXPECT_TRUE(region.IsEmpty()) << "an empty area damages nothing";

  region.Add(Rect(0, 0, 10, 10));
  region.Add(Rect(50, 50, 60, 60));
  // This rectangle shares the edge x 10 with the first one. The two merge into their bounding box,
  // which moves to the end of the list after the untouched area.
  region.Add(Rect(10, 0, 20, 5));  // touches the first
  EXPECT_EQ(region.Areas(), (std::vector<TRect>{Rect(50, 50, 60, 60), Rect(0, 0, 20, 10)}));
  // Overlapping both areas collapses everything into one bounding box.
  region.Add(Rect(15, 8, 55, 52));  // reaches both
  EXPECT_EQ(region.Areas(), (std::vector<TRect>{Rect(0, 0, 60, 60)}));

  region.Clear();
  // Twenty 5 x 5 squares lie 20 apart across three rows. The region must stay within kMaxAreas
  // areas, and every square must still lie inside exactly one area, so merging may join squares
  // but must never leave one covered twice.
  for (int i = 0; i < 20; ++i) region.Add(Bounds(i * 20, (i % 3) * 40, 5, 5));
  EXPECT_LE(region.Areas().size(), DamageRegion::kMaxAreas);
  for (int i = 0; i < 20; ++i) {
    const TRect wanted = Bounds(i * 20, (i % 3) * 40, 5, 5);
    int covering = 0;
    for (const TRect& area : region.Areas())
      covering += area.Left <= wanted.Left && area.Top <= wanted.Top &&
                  wanted.Right <= area.Right && wanted.Bottom <= area.Bottom;
    EXPECT_EQ(covering, 1) << "area " << i << " is covered exactly once";
  }

  // Once the whole surface is damaged, later adds keep it whole. Only Clear returns the region to
  // empty.
  region.AddWhole();
  region.Add(Rect(0, 0, 1, 1));
  EXPECT_TRUE(region.IsWhole());
  EXPECT_FALSE(region.IsEmpty());
  region.Clear();
  EXPECT_TRUE(region.IsEmpty());
}

}  // namespace
}  // namespace gs
