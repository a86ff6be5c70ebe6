// Pushing painted frames into a window: layered with per-pixel alpha, back to a plain window,
// and colour-key mode; the window keeps its position.
#include <gtest/gtest.h>

#include "PixelSupport.h"
#include "gui/util/LayeredWindow.h"
#include "platform/TForm.h"
#include "platform/headless/HeadlessDesktop.h"

namespace gs {
namespace {

using test::Pixel;

TEST(LayeredWindow, PerPixelFrameMakesTheWindowLayeredAtItsOwnPosition) {
  TForm form;
  form.SetBounds(100, 50, 20, 20);
  TPerPixelLayeredWindowMaker maker;
  maker.SetUseConstantAlpha(false);
  maker.SetPerPixelAlpha(true);

  // The frame is 4 by 3, so the window keeps its left and top (100, 50) and takes the frame's
  // size, which gives Rect(100, 50, 104, 53).
  TBitmap frame(4, 3, pf32bit);
  test::SetPixel(frame, 1, 1, {10, 20, 30, 40});
  maker.UpdateFrame(form, frame);
  EXPECT_TRUE(form.IsLayered());
  EXPECT_EQ(form.BoundsRect(), Rect(100, 50, 104, 53)) << "position kept, size from the frame";
  // LastFrame gives what the headless desktop last received for this form; null would mean no
  // frame was pushed.
  const TBitmap* shown = platform::HeadlessDesktop::Instance().LastFrame(form);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(test::PixelAt(*shown, 1, 1), (Pixel{10, 20, 30, 40}));

  form.SetLeft(300);  // dragged away; the next frame stays there
  maker.UpdateFrame(form, frame);
  EXPECT_EQ(form.Left(), 300);

  // A pf24bit bitmap has no alpha channel.
  TBitmap opaque(4, 3, pf24bit);
  maker.UpdateFrame(form, opaque);
  EXPECT_FALSE(form.IsLayered())
      << "a frame without alpha and no constant alpha gives a plain window";
}

TEST(LayeredWindow, ColourKeyPixelsBecomeTransparent) {
  TForm form;
  TPerPixelLayeredWindowMaker maker;
  maker.UseColorKey = true;
  maker.ColorKey = RGB(255, 0, 255);
  TBitmap frame(2, 1, pf24bit);
  // Pixel fields are in b, g, r order; the key's red and blue are both 255, so {255, 0, 255} is
  // the key colour.
  test::SetPixel(frame, 0, 0, {255, 0, 255, 0});
  test::SetPixel(frame, 1, 0, {1, 2, 3, 0});
  maker.UpdateFrame(form, frame);
  ASSERT_TRUE(form.IsLayered());
  const TBitmap* shown = platform::HeadlessDesktop::Instance().LastFrame(form);
  ASSERT_NE(shown, nullptr);
  // The key pixel comes out fully transparent as all zeros, while every other pixel gets alpha 255
  // and keeps its colour.
  EXPECT_EQ(test::PixelAt(*shown, 0, 0), (Pixel{0, 0, 0, 0}));
  EXPECT_EQ(test::PixelAt(*shown, 1, 0), (Pixel{1, 2, 3, 255}));
}

}  // namespace
}  // namespace gs
