// Paint-path costs of the toolkit: one glowing caption, and a frame of a small widget tree.
// Run from a Release build: build-release/bench/gui_bench
#include <benchmark/benchmark.h>

#include <memory>

#include "gui/Painter/GsTextRadiationEffect.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgImage.h"
#include "gui/widgets/WdgLabel.h"

namespace {

// Shared by the caption benchmark and the tree's buttons and labels, so both measure the same font
// and a glow whose size is set by radius.
void GlowingVerdana(gs::GsTextRadiationEffect& effect, unsigned radius) {
  effect.Font().SetName("Verdana");
  effect.Font().SetHeight(-12);
  effect.Font().SetColor(clWhite);
  effect.SetRadius(radius);
}

void BM_GlowCaption(benchmark::State& state) {
  gs::GsTextRadiationEffect effect;
  GlowingVerdana(effect, 3);
  TBitmap target(160, 24, pf32bit);
  for (auto _ : state) {
    // Nothing clears the target between passes; each pass draws the same caption over the previous
    // result.
    effect.Painter().DrawText(target, u"CPU Temperature", Rect(0, 0, 160, 24),
                              DT_SINGLELINE | DT_VCENTER);
    // Row 12 is the middle row of the 24-pixel target, where the vertically centred caption lies.
    benchmark::DoNotOptimize(target.ScanLine(12));
  }
}
BENCHMARK(BM_GlowCaption)->Unit(benchmark::kMicrosecond);

// Solid opaque picture of the given size and colour.
void Solid(TBitmap& into, int width, int height, TColor color) {
  // The colour is filled into a temporary picture, which is then assigned to the target bitmap.
  TBitmap picture(width, height, pf32bit);
  picture.Canvas().Brush().Color = color;
  picture.Canvas().FillRect(Rect(0, 0, width, height));
  into.Assign(picture);
}

// An 870 x 530 background with four captioned buttons and four glowing labels.
std::unique_ptr<gs::WdgImage> SmallTree() {
  auto root = std::make_unique<gs::WdgImage>();
  Solid(root->Picture(), 870, 530, RGB(20, 30, 60));
  for (int i = 0; i < 4; ++i) {
    auto* button = new gs::WdgButton();
    button->SetParent(root.get());
    Solid(button->Appearance().Raised(), 90, 26, RGB(60, 60, 80));
    // Buttons sit at x = 20, 130, 240 and 350 along y = 480; labels stack at x = 600, y = 40, 70,
    // 100 and 130.
    button->SetLeft(20 + i * 110);
    button->SetTop(480);
    GlowingVerdana(button->TextEffect().Raised(), 2);
    button->SetCaption(u"Apply");

    auto* label = new gs::WdgLabel();
    label->SetParent(root.get());
    label->SetLeft(600);
    label->SetTop(40 + i * 30);
    GlowingVerdana(label->TextEffect(), 3);
    // Auto-size lets the label take its size from the caption.
    label->SetAutoSize(true);
    label->SetCaption(u"System Fan 1");
  }
  return root;
}

void BM_PaintSmallTree(benchmark::State& state) {
  std::unique_ptr<gs::WdgImage> root = SmallTree();
  for (auto _ : state) {
    // A new frame each pass, so creating it is part of the timed cost.
    TBitmap frame(root->Width(), root->Height(), pf32bit);
    root->PaintTree(frame);
    benchmark::DoNotOptimize(frame.ScanLine(0));
  }
}
BENCHMARK(BM_PaintSmallTree)->Unit(benchmark::kMicrosecond);

}  // namespace
