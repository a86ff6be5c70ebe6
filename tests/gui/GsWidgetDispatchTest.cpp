// Pointer dispatch through the widget tree: routing, capture, click rule, enter/leave order,
// options, and pointers cleared when a widget goes away.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/widgets/GsWidget.h"

namespace gs {
namespace {

using Log = std::vector<std::string>;

// Writes every hook call as "<name> <event>" (with content coordinates for presses and moves).
class Recorder : public GsWidget {
 public:
  Recorder(std::string name, Log& log, GsWidget* parent, TRect bounds)
      : name_(std::move(name)), log_(log) {
    SetParent(parent);
    SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    // Clicks are logged too, so the log shows which widget the click rule chose.
    OnClick = [this](GsWidget*) { log_.push_back(name_ + " click"); };
  }
  using GsWidget::NotifyPress;

 protected:
  void DoMouseMove(TShiftState, int x, int y) override { Add("move", x, y); }
  void DoMouseDown(TMouseButton, TShiftState, int x, int y) override { Add("down", x, y); }
  void DoMouseUp(TMouseButton, TShiftState, int x, int y) override { Add("up", x, y); }
  void DoMouseEnter() override { log_.push_back(name_ + " enter"); }
  void DoMouseLeave() override { log_.push_back(name_ + " leave"); }
  void NotifyPress(GsWidget* pressed) override { log_.push_back(name_ + " notified"); }

 private:
  void Add(const char* what, int x, int y) {
    log_.push_back(name_ + " " + what + " " + std::to_string(x) + "," + std::to_string(y));
  }
  std::string name_;
  Log& log_;
};

// Moves send the held buttons. Whether the left button is still held decides when a right-button
// capture ends.
const TShiftState kLeftHeld{ssLeft};
const TShiftState kNoButton{};

// root 200x200 with two buttons side by side; button "a" has a small child "a1".
struct Tree {
  Log log;
  std::unique_ptr<Recorder> root =
      std::make_unique<Recorder>("root", log, nullptr, Rect(0, 0, 200, 200));
  Recorder* a = new Recorder("a", log, root.get(), Rect(10, 10, 60, 60));
  Recorder* a1 = new Recorder("a1", log, a, Rect(0, 0, 20, 20));
  Recorder* b = new Recorder("b", log, root.get(), Rect(100, 10, 150, 60));
  // Returns the log and empties it, so each check sees only the calls made since the last Take.
  Log Take() { return std::exchange(log, {}); }
};

// The press at (40, 40) is inside "a" but outside "a1", so "a" gets it at (30, 30). The press
// captures "a", so the later move and release at (190, 190) still go to it. The click follows the
// pressed widget, not the widget under the release.
TEST(GsWidgetDispatch, ClickFiresOnThePressedWidgetEvenWhenReleasedOutside) {
  Tree t;
  t.root->MouseMove(kNoButton, 40, 40);
  t.root->MouseDown(mbLeft, kLeftHeld, 40, 40);
  t.root->MouseMove(kLeftHeld, 190, 190);  // dragged far outside "a", over empty root
  t.root->MouseUp(mbLeft, kNoButton, 190, 190);
  const Log log = t.Take();
  EXPECT_NE(std::find(log.begin(), log.end(), "a down 30,30"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "a move 180,180"), log.end())
      << "captured child keeps the moves";
  EXPECT_NE(std::find(log.begin(), log.end(), "a click"), log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), "root click"), log.end());
  EXPECT_EQ(t.root->Captured(), nullptr);
  EXPECT_EQ(t.a->Captured(), nullptr);
}

TEST(GsWidgetDispatch, RightButtonKeepsTheCaptureUntilAMoveWithoutTheLeftButton) {
  Tree t;
  t.root->MouseDown(mbRight, TShiftState{ssRight}, 40, 40);
  t.root->MouseUp(mbRight, kNoButton, 40, 40);
  // Each level keeps its own pointer: the root names its child "a", and "a" names itself because
  // it took the press.
  EXPECT_EQ(t.root->Captured(), t.a);
  EXPECT_EQ(t.a->Captured(), t.a);
  Log log = t.Take();
  EXPECT_EQ(std::find(log.begin(), log.end(), "a click"), log.end());

  t.root->MouseMove(kNoButton, 120, 20);  // over "b": the capture ends, "b" gets the move
  EXPECT_EQ(t.root->Captured(), nullptr);
  EXPECT_EQ(t.a->Captured(), nullptr);
  log = t.Take();
  // Once the capture has ended, the move is hit-tested again. "b" gets it at 120 - 100 and 20 -
  // 10.
  EXPECT_NE(std::find(log.begin(), log.end(), "b move 20,10"), log.end());
}

TEST(GsWidgetDispatch, EnterRunsTopDownAndLeaveBottomUp) {
  Tree t;
  t.root->MouseMove(kNoButton, 15, 15);
  // The point (15, 15) lies in root, "a" and "a1", which are entered from the top down before the
  // deepest one gets the move.
  EXPECT_EQ(t.Take(), (Log{"root enter", "a enter", "a1 enter", "a1 move 5,5"}));
  t.root->MouseMove(kNoButton, 120, 20);
  // The root stays hovered, so only "a1" and "a" leave, from the bottom up, before "b" enters.
  EXPECT_EQ(t.Take(), (Log{"a1 leave", "a leave", "b enter", "b move 20,10"}));
  t.root->LeaveTree();
  EXPECT_EQ(t.Take(), (Log{"b leave", "root leave"}));
  EXPECT_FALSE(t.root->Hovered());
}

TEST(GsWidgetDispatch, LaterSiblingIsHitFirstAndIgnoredWidgetsLetPressesThrough) {
  Tree t;
  // The later sibling is hit first. "cover" overlaps "a" from (10, 10) to (40, 40), so the press
  // at (35, 35) reaches it at (25, 25).
  auto* cover = new Recorder("cover", t.log, t.root.get(), Rect(10, 10, 40, 40));
  t.root->MouseDown(mbLeft, kLeftHeld, 35, 35);
  t.root->MouseUp(mbLeft, kNoButton, 35, 35);
  EXPECT_EQ(t.Take().front(), "cover down 25,25");

  t.a->BringToFront();
  t.root->MouseDown(mbLeft, kLeftHeld, 35, 35);
  t.root->MouseUp(mbLeft, kNoButton, 35, 35);
  EXPECT_EQ(t.Take().front(), "a down 25,25");

  cover->BringToFront();
  // Even in front, an ignoring widget lets the press through to "a" beneath it.
  cover->IgnoreMouse = true;
  t.root->MouseDown(mbLeft, kLeftHeld, 35, 35);
  EXPECT_EQ(t.Take().front(), "a down 25,25");
}

TEST(GsWidgetDispatch, InvisibleOrDisabledWidgetsGetNothingAndTheParentTakesThePress) {
  for (bool hideInsteadOfDisable : {true, false}) {
    Tree t;
    if (hideInsteadOfDisable)
      t.a->SetVisible(false);
    else
      t.a->SetEnabled(false);
    // (40, 40) lies in "a", but the hidden or disabled "a" is skipped. The root takes the press in
    // its own coordinates and captures itself.
    t.root->MouseDown(mbLeft, kLeftHeld, 40, 40);
    EXPECT_EQ(t.Take(), (Log{"root down 40,40"}));
    EXPECT_EQ(t.root->Captured(), t.root.get());
  }
}

TEST(GsWidgetDispatch, PropagateLetsTheParentSeeItsChildrensPressesAndMoves) {
  Tree t;
  int parentMoves = 0;
  t.a->OnMouseMove = [&](GsWidget*, TShiftState, int, int) { ++parentMoves; };
  // Hovering first keeps enter entries out of the logs checked below.
  t.root->MouseMove(kNoButton, 15, 15);  // everything on the way is hovered from here on
  t.Take();
  parentMoves = 0;
  t.root->MouseDown(mbLeft, kLeftHeld, 15, 15);
  t.root->MouseMove(kLeftHeld, 16, 16);
  EXPECT_EQ(t.Take(), (Log{"a1 down 5,5", "a1 move 6,6"}))
      << "without the option the parent stays out";
  EXPECT_EQ(parentMoves, 0);
  // The release ends the capture before the second round.
  t.root->MouseUp(mbLeft, kNoButton, 16, 16);
  t.Take();

  t.a->Options << woPropagate;
  t.root->MouseDown(mbLeft, kLeftHeld, 15, 15);
  t.root->MouseMove(kLeftHeld, 16, 16);
  // With woPropagate, "a" also gets the press at (5, 5) in its own coordinates. The move reaches
  // a's OnMouseMove handler, which the counter shows, but not its logged DoMouseMove hook.
  EXPECT_EQ(t.Take(), (Log{"a1 down 5,5", "a down 5,5", "a1 move 6,6"}));
  EXPECT_EQ(parentMoves, 1);
}

TEST(GsWidgetDispatch, SetEnabledReachesChildrenOnlyWithPropagate) {
  Tree t;
  t.a->SetEnabled(false);
  EXPECT_TRUE(t.a1->Enabled());
  t.a->SetEnabled(true);
  t.a->Options << woPropagate;
  t.a->SetEnabled(false);
  // Only with woPropagate does disabling "a" also disable "a1".
  EXPECT_FALSE(t.a1->Enabled());
}

TEST(GsWidgetDispatch, ScrollOffsetIsAddedToTheCoordinatesChildrenSee) {
  Log log;
  Recorder root("root", log, nullptr, Rect(0, 0, 300, 100));
  auto* view = new Recorder("view", log, &root, Rect(10, 0, 110, 50));
  view->Options << woLayer;
  view->ContentWidth = 400;
  // A content width of 400 leaves room for an offset of 150 in a view 100 wide.
  view->SetScrollOffset(150, 0);
  new Recorder("item", log, view, Rect(200, 0, 250, 50));
  root.MouseDown(mbLeft, kLeftHeld, 70, 5);  // view x 60 -> content x 210 -> item x 10
  // Only the deepest hit widget logs the press. The view and the root stay silent.
  EXPECT_EQ(log, (Log{"item down 10,5"}));
}

TEST(GsWidgetDispatch, PopupOwnerIsToldOfEveryPress) {
  Tree t;
  t.root->PopupOwner = t.b;
  t.root->MouseDown(mbLeft, kLeftHeld, 40, 40);
  // "b" is notified after "a" handles the press, even though the press is not on "b".
  EXPECT_EQ(t.Take(), (Log{"a down 30,30", "b notified"}));
}

TEST(GsWidgetDispatch, DeletingAWidgetClearsEveryPointerThatNamedIt) {
  Tree t;
  t.root->PopupOwner = t.a1;
  t.root->MouseDown(mbLeft, kLeftHeld, 15, 15);
  // The press at (15, 15) is inside "a1", but the root names its direct child "a".
  ASSERT_EQ(t.root->Captured(), t.a);
  delete t.a;  // takes a1 along
  EXPECT_EQ(t.root->Captured(), nullptr);
  EXPECT_EQ(t.root->PopupOwner, nullptr);
  EXPECT_EQ(t.root->Children(), (std::vector<GsWidget*>{t.b}));
  t.root->MouseMove(kLeftHeld, 15, 15);
  t.root->MouseUp(mbLeft, kNoButton, 15, 15);  // nothing left to reach: the root handles it
  const Log log = t.Take();
  // With "a" gone, the move and release at (15, 15) land on the root itself.
  EXPECT_EQ(log.back(), "root up 15,15");
}

TEST(GsWidgetDispatch, SetBoundsReportsOnlySizeChangesAndGrowsTheContent) {
  Log log;
  Recorder w("w", log, nullptr, Rect(0, 0, 10, 10));
  int resizes = 0;
  w.OnResize = [&](GsWidget*) { ++resizes; };
  // The same size at a new place, and the changes of left and top below, fire no OnResize. Only
  // the width change does.
  w.SetBounds(5, 5, 10, 10);
  w.SetLeft(7);
  w.SetTop(8);
  EXPECT_EQ(resizes, 0);
  w.SetWidth(30);
  EXPECT_EQ(resizes, 1);
  EXPECT_EQ(w.ContentWidth, 30);
  w.SetWidth(20);
  EXPECT_EQ(w.ContentWidth, 30) << "content never shrinks below what was set";
  // Left 7, top 8, width 20 and height 10 give (7, 8) to (27, 18).
  EXPECT_EQ(w.BoundsRect(), Rect(7, 8, 27, 18));
}

}  // namespace
}  // namespace gs
