/*
 * Exercises the picture button made by gs::CreateGsButton on a headless desktop. The button takes
 * its size from the raised picture, ends a modal dialog with its ModalResult, fires enter and
 * leave once each while switching between hovered and raised looks, and lets a background slice
 * show through its transparent pixels. Each test hosts buttons on a 300 x 200 form. Pointer input
 * goes through HeadlessDesktop in form coordinates, and painted colours are read from the
 * desktop's last frame after Clock::Settle.
 */
#include "gui/vcl/GsButton.h"

#include <gtest/gtest.h>

#include "Pixels.h"
#include "gui/graphics/Image.h"
#include "gui/vcl/VclFactories.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/headless/HeadlessDesktop.h"

namespace {

using platform::Clock;
using platform::EventLoop;
using platform::HeadlessDesktop;

// Index 0 is the picture the button takes its size from.
const gs::GsButtonPaths kButtonPaths = {gs::ResourceFolder() + u"button\\button01_n.png",
                                        gs::ResourceFolder() + u"button\\button01_d.png",
                                        gs::ResourceFolder() + u"button\\button01_o.png",
                                        gs::ResourceFolder() + u"button\\button01_un.png"};

class GsButtonTest : public ::testing::Test {
 protected:
  GsButtonTest() { form.SetBounds(200, 100, 300, 200); }
  // Clears the modal driver, whose lambda captures a test's locals, and hides the form.
  ~GsButtonTest() override {
    EventLoop::Main().SetModalDriver({});
    form.Hide();
  }

  HeadlessDesktop& desktop = HeadlessDesktop::Instance();
  TForm form;
  // Built on form, so it must stay declared after it.
  TControlHost host{form};
};

TEST_F(GsButtonTest, FactoryButtonTakesItsRaisedPictureSizeAndReloadingResizesIt) {
  gs::GsButton& button = gs::CreateGsButton(host, nullptr, 20, 30, kButtonPaths, u"Save", u"Save");
  TBitmap raised;
  ASSERT_TRUE(gs::LoadImage(kButtonPaths[0], raised));
  EXPECT_EQ(button.BoundsRect(), Bounds(20, 30, raised.Width(), raised.Height()));
  EXPECT_EQ(button.Caption(), u"Save");
  EXPECT_TRUE(button.ShowHint);
  EXPECT_EQ(button.TextEffect().Raised().Font().Name(), "Verdana")
      << "the font reaches the caption";

  // Refilling the raised picture at 40 x 12 resizes the button at once.
  Fill(button.Appearance().Raised(), 40, 12, clWhite);
  EXPECT_EQ(button.BoundsRect(), Bounds(20, 30, 40, 12));
}

TEST_F(GsButtonTest, ClickInAModalDialogEndsItWithTheButtonsResult) {
  gs::GsButton& button = gs::CreateGsButton(host, nullptr, 20, 30, kButtonPaths, u"OK", u"");
  button.ModalResult = mrOk;
  int clicks = 0;
  button.OnClick = [&](TObject*) { ++clicks; };
  int turn = 0;
  // On its first call the driver presses and releases at 25,35, inside the button placed at 20,30.
  // Every later call returns false.
  EventLoop::Main().SetModalDriver([&] {
    if (++turn > 1) return false;
    desktop.MouseDown(form, 25, 35);
    desktop.MouseUp(form, 25, 35);
    return true;
  });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_EQ(clicks, 1);
}

TEST_F(GsButtonTest, LeavingFiresOnMouseLeaveOnceAndShowsTheRaisedLookAgain) {
  TBitmap background;
  Fill(background, 300, 200, RGB(10, 20, 30));
  // No paths are given; the pictures are filled directly below.
  gs::GsButton& button = gs::CreateGsButton(host, &background, 20, 30, {}, u"", u"");
  Fill(button.Appearance().Raised(), 40, 12, RGB(200, 0, 0));
  Fill(button.Appearance().Hovered(), 40, 12, RGB(0, 200, 0));
  int enters = 0, leaves = 0;
  button.OnMouseEnter = [&](TObject*) { ++enters; };
  button.OnMouseLeave = [&](TObject*) { ++leaves; };
  form.Show();
  Clock::Settle();

  // Two moves inside the button count as one entry. The point 30,35 lies within the 40 x 12 button
  // at 20,30.
  desktop.MouseMove(form, 25, 35);
  desktop.MouseMove(form, 26, 36);
  Clock::Settle();
  EXPECT_EQ(enters, 1);
  EXPECT_TRUE(button.MouseInside());
  EXPECT_EQ(ColorAt(*desktop.LastFrame(form), 30, 35), RGB(0, 200, 0)) << "hovered look";

  // Two moves outside count as one leave.
  desktop.MouseMove(form, 150, 150);
  desktop.MouseMove(form, 160, 150);
  Clock::Settle();
  EXPECT_EQ(leaves, 1);
  EXPECT_FALSE(button.MouseInside());
  EXPECT_EQ(ColorAt(*desktop.LastFrame(form), 30, 35), RGB(200, 0, 0)) << "raised look again";
}

TEST_F(GsButtonTest, BackgroundSliceShowsWhereTheButtonPictureIsTransparent) {
  TBitmap background;
  Fill(background, 300, 200, RGB(10, 20, 30));
  background.Canvas().Brush().Color = RGB(90, 80, 70);
  background.Canvas().FillRect(Bounds(20, 30, 5, 5));  // the slice under the button's corner
  gs::GsButton& button = gs::CreateGsButton(host, &background, 20, 30, {}, u"", u"");
  TBitmap& raised = button.Appearance().Raised();
  Fill(raised, 40, 12, RGB(200, 0, 0));
  // At 4 bytes per pixel, 20 bytes clear a 5 px run, alpha included, in each of the first five
  // rows.
  for (int y = 0; y < 5; ++y) std::fill_n(raised.ScanLine(y), 5 * 4, 0);  // transparent corner
  raised.Modified();
  form.Color = clWhite;
  form.Show();
  Clock::Settle();
  // The corner shows the background slice painted at 20,30, not the form's white.
  EXPECT_EQ(ColorAt(*desktop.LastFrame(form), 21, 31), RGB(90, 80, 70)) << "the dialog's picture";
  EXPECT_EQ(ColorAt(*desktop.LastFrame(form), 40, 35), RGB(200, 0, 0));
}

}  // namespace
