// The basic widgets in use: looks through the pointer, click behaviour of the three controls,
// radio groups, label sizing and wrapped-text placement, image auto-size.
#include <gtest/gtest.h>

#include <memory>

#include "PixelSupport.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgCheckBox.h"
#include "gui/widgets/WdgImage.h"
#include "gui/widgets/WdgLabel.h"
#include "gui/widgets/WdgRadioButton.h"

namespace gs {
namespace {

using test::Pixel;

// This shift state for a held left button goes with every press and drag.
const TShiftState kLeftHeld{ssLeft};

// The colour is filled into a fresh 32-bit picture and then assigned, so the skin bitmap takes the
// picture's size as well as its colour.
void Solid(TBitmap& bitmap, int width, int height, Pixel color) {
  TBitmap picture(width, height, pf32bit);
  test::Fill(picture, color);
  bitmap.Assign(picture);
}

// A 100 x 40 root with host repaint counting and one 20 x 10 control at (10, 10).
template <class Control>
struct Host {
  std::unique_ptr<GsWidget> root = std::make_unique<GsWidget>();
  // The control is given to root by SetParent in the constructor, and Host never deletes it
  // itself.
  Control* control = new Control();
  int repaints = 0;
  Host() {
    root->SetBounds(0, 0, 100, 40);
    // Every repaint request from the tree increments `repaints`, so a test can tell whether a
    // state change asked to be redrawn.
    root->SetHostInvalidate([this] { ++repaints; });
    control->SetParent(root.get());
    control->SetLeft(10);
    control->SetTop(10);
  }
  // Move, press and release all happen at (15, 15), which lies inside the control's 20 x 10 area
  // at (10, 10).
  void Click() {
    root->MouseMove({}, 15, 15);
    root->MouseDown(mbLeft, kLeftHeld, 15, 15);
    root->MouseUp(mbLeft, {}, 15, 15);
  }
  // The whole tree is painted into a new frame, and the pixel at (12, 12) is read, which lies
  // inside the control. Its colour tells which look was drawn.
  Pixel Shown() {
    TBitmap frame(100, 40, pf32bit);
    root->PaintTree(frame);
    return test::PixelAt(frame, 12, 12);
  }
};

const Pixel kRaised{0, 0, 200, 255}, kSunken{200, 0, 0, 255}, kHovered{0, 200, 0, 255},
    kDisabled{90, 90, 90, 255};

TEST(WdgButton, ShowsTheLookOfThePointerState) {
  Host<WdgButton> host;
  GsButtonAppearance& looks = host.control->Appearance();
  Solid(looks.Raised(), 20, 10, kRaised);
  Solid(looks.Sunken(), 20, 10, kSunken);
  Solid(looks.Hovered(), 20, 10, kHovered);
  Solid(looks.Disabled(), 20, 10, kDisabled);
  int clicks = 0;
  // A click with any sender other than the control adds 100, so a wrong sender cannot pass as the
  // expected count of 1.
  host.control->OnClick = [&](GsWidget* sender) { clicks += sender == host.control ? 1 : 100; };

  EXPECT_EQ(host.Shown(), kRaised);
  host.repaints = 0;
  host.root->MouseMove({}, 15, 15);
  EXPECT_GT(host.repaints, 0) << "hovering asks for a repaint";
  EXPECT_EQ(host.Shown(), kHovered);
  host.root->MouseDown(mbLeft, kLeftHeld, 15, 15);
  EXPECT_EQ(host.Shown(), kSunken);
  EXPECT_EQ(host.control->State(), lookSunken);
  // The press is captured, so a release off the control still gives exactly one click.
  host.root->MouseMove(kLeftHeld, 80, 30);  // dragged off: leaves nothing, still captured
  host.root->MouseUp(mbLeft, {}, 80, 30);
  EXPECT_EQ(clicks, 1);
  host.root->MouseMove({}, 80, 30);
  EXPECT_EQ(host.Shown(), kRaised);

  // Disabling during a press must clear Pressed and switch straight to the disabled bitmap.
  host.root->MouseDown(mbLeft, kLeftHeld, 15, 15);
  host.control->SetEnabled(false);
  EXPECT_FALSE(host.control->Pressed()) << "disabling forgets the press";
  EXPECT_EQ(host.Shown(), kDisabled);
}

TEST(WdgButton, CaptionIsDrawnOnACopyOfTheSkin) {
  Host<WdgButton> host;
  Solid(host.control->Appearance().Raised(), 20, 10, kRaised);
  host.control->TextEffect().Raised().Font().SetColor(clWhite);
  host.control->SetCaption(u"II");
  TBitmap frame(100, 40, pf32bit);
  host.root->PaintTree(frame);
  bool captionShown = false;
  // Only the control's own 20 x 10 area is scanned, and any pixel unlike the skin colour counts as
  // caption ink.
  for (int x = 10; x < 30; ++x)
    for (int y = 10; y < 20; ++y)
      captionShown = captionShown || !(test::PixelAt(frame, x, y) == kRaised);
  EXPECT_TRUE(captionShown);
  // The skin bitmap itself still holds the raised colour, so the caption was drawn onto a copy.
  EXPECT_EQ(test::PixelAt(host.control->Appearance().Raised(), 10, 5), kRaised) << "skin untouched";
}

TEST(WdgCheckBox, ClicksCycleThroughTheStates) {
  struct Case {
    bool allowGrayed;
    bool noToggle;
    std::vector<int> states;  // after each click
  };
  // Without AllowGrayed, clicks alternate checked and unchecked. With it, they run grayed,
  // checked, unchecked, grayed. With woNoToggle, the state stays unchecked however often the box
  // is clicked.
  const Case cases[] = {
      {false, false, {csChecked, csUnchecked, csChecked}},
      {true, false, {csGrayed, csChecked, csUnchecked, csGrayed}},
      {true, true, {csUnchecked, csUnchecked}},
  };
  for (const Case& c : cases) {
    Host<WdgCheckBox> host;
    Solid(host.control->Appearance().Unchecked().Raised(), 20, 10, kRaised);
    host.control->AllowGrayed = c.allowGrayed;
    if (c.noToggle) host.control->Options << woNoToggle;
    std::vector<int> seen;
    for (std::size_t i = 0; i < c.states.size(); ++i) {
      host.Click();
      seen.push_back(host.control->CheckState());
    }
    EXPECT_EQ(seen, c.states) << "allowGrayed " << c.allowGrayed << ", noToggle " << c.noToggle;
  }
}

TEST(WdgCheckBox, PressedLookOnlyWhenAClickWillToggle) {
  for (bool noToggle : {false, true}) {
    Host<WdgCheckBox> host;
    GsButtonAppearance& looks = host.control->Appearance().Unchecked();
    Solid(looks.Raised(), 20, 10, kRaised);
    Solid(looks.Sunken(), 20, 10, kSunken);
    Solid(looks.Hovered(), 20, 10, kHovered);
    if (noToggle) host.control->Options << woNoToggle;
    host.root->MouseMove({}, 15, 15);
    host.root->MouseDown(mbLeft, kLeftHeld, 15, 15);
    // With woNoToggle, a press shows the hovered look, because the click will not change the
    // state.
    EXPECT_EQ(host.Shown(), noToggle ? kHovered : kSunken);
  }
}

// Checking `second` must uncheck only `first`. otherGroup has another GroupIndex, and `elsewhere`
// shares the index but has another parent, so both stay checked.
TEST(WdgRadioButton, CheckingOneUnchecksItsGroupAmongItsSiblingsOnly) {
  GsWidget root, otherParent;
  auto make = [](GsWidget* parent, int group) {
    auto* radio = new WdgRadioButton();
    radio->GroupIndex = group;
    radio->SetParent(parent);
    return radio;
  };
  WdgRadioButton* first = make(&root, 1);
  WdgRadioButton* second = make(&root, 1);
  WdgRadioButton* otherGroup = make(&root, 2);
  WdgRadioButton* elsewhere = make(&otherParent, 1);
  first->SetChecked(true);
  otherGroup->SetChecked(true);
  elsewhere->SetChecked(true);
  second->SetChecked(true);
  EXPECT_FALSE(first->IsChecked());
  EXPECT_TRUE(second->IsChecked());
  EXPECT_TRUE(otherGroup->IsChecked());
  EXPECT_TRUE(elsewhere->IsChecked());
}

TEST(WdgRadioButton, ClickChecks) {
  Host<WdgRadioButton> host;
  Solid(host.control->Appearance().Unchecked().Raised(), 20, 10, kRaised);
  host.Click();
  // A radio button does not toggle off, so the second click leaves it checked.
  host.Click();
  EXPECT_TRUE(host.control->IsChecked()) << "a second click keeps it checked";
}

// These are the same font settings as the scratch canvas below, so measured and drawn text sizes
// agree.
void UseVerdana(GsTextRadiationEffect& effect) {
  effect.Font().SetName("Verdana");
  effect.Font().SetHeight(-12);
  effect.Font().SetColor(clWhite);
}

TEST(WdgLabel, AutoSizeFitsTheTextAndItsGlow) {
  TBitmap scratch(1, 1, pf32bit);
  scratch.Canvas().Font().SetName("Verdana");
  scratch.Canvas().Font().SetHeight(-12);
  TRect text{0, 0, 0, 0};
  DefaultTextPainter().CalcRect(scratch.Canvas(), u"Temperature", text, 0);

  WdgLabel label;
  UseVerdana(label.TextEffect());
  label.TextEffect().SetRadius(2);
  label.SetBounds(5, 6, 1, 1);
  label.SetAutoSize(true);
  label.SetCaption(u"Temperature");
  // The size grows by 4 over the measured text, which is the glow radius of 2 on each side. Left
  // and top stay at 5 and 6.
  EXPECT_EQ(label.BoundsRect(), Bounds(5, 6, text.Width() + 4, text.Height() + 4));
}

TEST(WdgLabel, WrappedTextIsCentredVertically) {
  GsWidget root;
  root.SetBounds(0, 0, 120, 100);
  auto* label = new WdgLabel();
  label->SetParent(&root);
  UseVerdana(label->TextEffect());
  label->SetBounds(0, 0, 120, 100);
  label->SetWordWrap(true);
  label->SetLayout(tlCenter);
  label->SetCaption(u"first line\nsecond line");
  TBitmap frame(120, 100, pf32bit);
  root.PaintTree(frame);

  int top = -1, bottom = -1;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 120; ++x)
      if (test::PixelAt(frame, x, y).a > 0) {
        if (top < 0) top = y;
        bottom = y;
      }
  ASSERT_GE(top, 0);
  EXPECT_NEAR((top + bottom) / 2.0, 50.0, 4.0) << "ink rows " << top << ".." << bottom;
}

// Auto-size is on from the start, since the first SetSize resizes the image. Switching it off
// keeps 12 x 7. Switching it back on resizes to the current 3 x 3 at once.
TEST(WdgImage, AutoSizeFollowsThePicture) {
  WdgImage image;
  image.Picture().SetSize(12, 7);
  EXPECT_EQ(image.BoundsRect(), Rect(0, 0, 12, 7));
  image.SetAutoSize(false);
  image.Picture().SetSize(3, 3);
  EXPECT_EQ(image.Width(), 12);
  image.SetAutoSize(true);
  EXPECT_EQ(image.BoundsRect(), Rect(0, 0, 3, 3));
}

}  // namespace
}  // namespace gs
