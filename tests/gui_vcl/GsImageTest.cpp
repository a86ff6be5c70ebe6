/*
 * Checks how GsImage paints its picture: a 24-bit picture with no alpha channel is stretched over
 * the control's bounds, and a 32-bit picture with alpha channel, alpha blending and AutoSize is
 * blended onto what lies below and sizes the control to the picture. Each test builds a small
 * picture, hands it to SetPicture, paints through PaintAlone and reads single pixels back with
 * ColorAt.
 */
#include "gui/vcl/GsImage.h"

#include <gtest/gtest.h>

#include "Pixels.h"
#include "platform/TControlHost.h"

namespace {

// Paints the image alone onto a white 20 x 20 bitmap.
void PaintAlone(gs::GsImage& image, TBitmap& target) {
  Fill(target, 20, 20, clWhite);
  // Moves the canvas origin to the control's Left/Top, so what Paint draws at its own (0, 0) lands
  // at the control's place on the target.
  target.Canvas().SetViewportOrigin({image.Left(), image.Top()});
  image.Paint(target.Canvas());
}

TEST(GsImageTest, WithoutAlphaChannelA24BitPictureIsStretchedToTheControl) {
  TBitmap picture(2, 2, pf24bit);
  picture.Canvas().Brush().Color = RGB(0, 0, 250);
  picture.Canvas().FillRect(Bounds(0, 0, 2, 2));
  gs::GsImage image;
  image.SetPicture(picture);
  // Bounds (2, 3, 10, 8) cover x 2 to 11 and y 3 to 10, so (11, 10) is the last covered pixel and
  // (12, 10) is just outside.
  image.SetBounds(2, 3, 10, 8);
  TBitmap painted;
  PaintAlone(image, painted);
  EXPECT_EQ(ColorAt(painted, 2, 3), RGB(0, 0, 250));
  EXPECT_EQ(ColorAt(painted, 11, 10), RGB(0, 0, 250)) << "stretched to the far corner";
  EXPECT_EQ(ColorAt(painted, 12, 10), clWhite);
}

TEST(GsImageTest, AlphaChannelBlendsAndAutoSizeTakesThePictureSize) {
  TBitmap picture;
  Fill(picture, 4, 4, clBlack);
  std::uint8_t* p = picture.ScanLine(0);  // pixel (0, 0): fully transparent
  // All four bytes are zero, alpha included, so in premultiplied form this pixel adds nothing and
  // the white background shows.
  p[0] = p[1] = p[2] = p[3] = 0;
  gs::GsImage image;
  image.SetAutoSize(true);
  image.SetAlphaChannel(true);
  image.SetAlphaBlend(true);
  image.AlphaFormat = gs::gafPremultiplied;
  image.SetPicture(picture);
  EXPECT_EQ(image.Width(), 4);
  EXPECT_EQ(image.Height(), 4);
  TBitmap painted;
  PaintAlone(image, painted);
  EXPECT_EQ(ColorAt(painted, 0, 0), clWhite) << "transparent pixel";
  EXPECT_EQ(ColorAt(painted, 1, 1), clBlack) << "opaque pixel";
}

}  // namespace
