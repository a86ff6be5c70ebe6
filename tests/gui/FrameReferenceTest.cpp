// A whole frame of a small widget tree against a reference picture. Refresh the reference after
// an intended change of the look with KELVANE_UPDATE_REFERENCES=1 and check the new picture.
#include <gtest/gtest.h>

#include <memory>

#include "PixelSupport.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgCheckBox.h"
#include "gui/widgets/WdgImage.h"
#include "gui/widgets/WdgLabel.h"

namespace gs {
namespace {

// A 96 x 48 backdrop: a blue ramp with a half-transparent frame, premultiplied as loaded skins are.
void PaintBackdrop(TBitmap& picture) {
  // The backdrop is 96 x 48. The outer 2 px get alpha 128 and the rest 255. Blue runs from 80 at
  // row 0 to 221 at row 47. Each channel is premultiplied with value·alpha/255 before storing.
  TBitmap backdrop(96, 48, pf32bit);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 96; ++x) {
      const bool frame = x < 2 || y < 2 || x >= 94 || y >= 46;
      const std::uint8_t alpha = frame ? 128 : 255;
      const int blue = 80 + y * 3;
      test::SetPixel(backdrop, x, y,
                     {static_cast<std::uint8_t>(blue * alpha / 255),
                      static_cast<std::uint8_t>(40 * alpha / 255), 0, alpha});
    }
  }
  picture.Assign(backdrop);
}

// The brush fills the rectangle and the pen draws its 1 px border. Assign then gives the skin
// bitmap that size.
void Box(TBitmap& into, int width, int height, TColor fill, TColor border) {
  TBitmap box(width, height, pf32bit);
  box.Canvas().Brush().Color = fill;
  box.Canvas().Pen().Color = border;
  box.Canvas().Rectangle(Rect(0, 0, width, height));
  into.Assign(box);
}

void Verdana(GsTextRadiationEffect& effect, TColor color, unsigned radius) {
  effect.Font().SetName("Verdana");
  effect.Font().SetHeight(-12);
  effect.Font().SetColor(color);
  effect.SetRadius(radius);
}

// The tree holds a 40 x 18 button with a glowing white caption at (6, 6), a yellow auto-sized
// label with a black radius-1 glow at (50, 6), a checked 12 x 12 box at (6, 30), and a disabled
// label without glow. All of them sit on the backdrop image.
TEST(FrameReference, BasicWidgetsOnABackdrop) {
  auto root = std::make_unique<WdgImage>();
  PaintBackdrop(root->Picture());

  auto* button = new WdgButton();
  button->SetParent(root.get());
  Box(button->Appearance().Raised(), 40, 18, RGB(60, 60, 70), RGB(150, 150, 170));
  button->SetLeft(6);
  button->SetTop(6);
  Verdana(button->TextEffect().Raised(), clWhite, 2);
  button->SetCaption(u"OK");

  auto* label = new WdgLabel();
  label->SetParent(root.get());
  label->SetLeft(50);
  label->SetTop(6);
  Verdana(label->TextEffect(), clYellow, 1);
  label->TextEffect().SetColor(clBlack);
  label->SetAutoSize(true);
  label->SetCaption(u"Fan 1");

  auto* box = new WdgCheckBox();
  box->SetParent(root.get());
  Box(box->Appearance().Unchecked().Raised(), 12, 12, RGB(20, 20, 20), clWhite);
  Box(box->Appearance().Checked().Raised(), 12, 12, RGB(40, 200, 40), clWhite);
  box->SetLeft(6);
  box->SetTop(30);
  box->SetChecked(true);

  auto* disabled = new WdgLabel();
  disabled->SetParent(root.get());
  disabled->SetBounds(24, 28, 70, 18);
  Verdana(disabled->TextEffect(), clWhite, 0);
  disabled->SetCaption(u"Auto");
  disabled->SetEnabled(false);

  // The frame takes its size from the root, which follows its 96 x 48 picture.
  TBitmap frame(root->Width(), root->Height(), pf32bit);
  root->PaintTree(frame);
  // CompareWithReference returns an empty string on a match, and otherwise a description that the
  // expectation prints.
  const std::string mismatch = test::CompareWithReference(frame, "basic_widgets", 2);
  EXPECT_TRUE(mismatch.empty()) << mismatch;
}

}  // namespace
}  // namespace gs
