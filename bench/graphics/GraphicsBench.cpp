// Frame compositing and caption drawing, the two canvas operations every repaint runs many times.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "platform/TBitmap.h"
#include "platform/TCanvas.h"

namespace {

// The size of one full frame; every blend pass covers all 461,100 pixels.
constexpr int kFrameWidth = 870;
constexpr int kFrameHeight = 530;

// A premultiplied frame with every alpha level, like a skin picture with soft edges.
void FillPremultiplied(TBitmap& frame) {
  for (int y = 0; y < frame.Height(); ++y) {
    std::uint8_t* p = frame.ScanLine(y);
    for (int x = 0; x < frame.Width(); ++x, p += 4) {
      // Alpha runs 0 to 255 along diagonals, and each colour channel is scaled by a/255 so it
      // never exceeds alpha; at x = 10, y = 20: a = 30, channels 1, 2, 15, alpha 30.
      const unsigned a = (x + y) & 0xFF;
      p[0] = static_cast<std::uint8_t>(a * (x & 0xFF) / 255);
      p[1] = static_cast<std::uint8_t>(a * (y & 0xFF) / 255);
      p[2] = static_cast<std::uint8_t>(a / 2);
      p[3] = static_cast<std::uint8_t>(a);
    }
  }
}

void BM_AlphaBlendFrame(benchmark::State& state) {
  TBitmap source(kFrameWidth, kFrameHeight, pf32bit);
  FillPremultiplied(source);
  TBitmap target(kFrameWidth, kFrameHeight, pf32bit);
  // The benchmark argument, 255 or 128, becomes the blend's first field, so the two runs compare a
  // full and a half value.
  const TBlendFunction blend{static_cast<std::uint8_t>(state.range(0)), true};
  for (auto _ : state) {
    target.Canvas().AlphaBlend(Rect(0, 0, kFrameWidth, kFrameHeight), source, {0, 0}, blend);
    benchmark::DoNotOptimize(target.ScanLine(0));
  }
  // Items are pixels, so the rate is reported in pixels per second.
  state.SetItemsProcessed(state.iterations() * kFrameWidth * kFrameHeight);
}
BENCHMARK(BM_AlphaBlendFrame)->Arg(255)->Arg(128)->Unit(benchmark::kMillisecond);

// The toolkit's caption path: a mask layer filled black, the caption drawn white into it.
void BM_DrawCaption(benchmark::State& state) {
  TBitmap mask(160, 20, pf32bit);
  TCanvas& canvas = mask.Canvas();
  canvas.Font().SetName("Tahoma");
  canvas.Font().SetHeight(-12);
  canvas.Font().SetColor(clWhite);
  canvas.Brush().Color = clBlack;
  const std::u16string caption = u"CPU Fan Speed (RPM) ";  // 20 characters
  for (auto _ : state) {
    // The mask is refilled black each pass, so every draw starts from the same layer and does the
    // same work.
    canvas.FillRect(Rect(0, 0, 160, 20));
    // A fresh rect each pass, so every call gets the same input.
    TRect rect = Rect(0, 0, 160, 20);
    benchmark::DoNotOptimize(canvas.DrawText(std::u16string_view(caption), rect,
                                             DT_SINGLELINE | DT_VCENTER | DT_CENTER));
  }
}
BENCHMARK(BM_DrawCaption)->Unit(benchmark::kMicrosecond);

void BM_MeasureCaption(benchmark::State& state) {
  TBitmap scratch(1, 1, pf32bit);
  TCanvas& canvas = scratch.Canvas();
  canvas.Font().SetHeight(-12);
  const std::u16string caption = u"CPU Fan Speed (RPM) ";
  for (auto _ : state) {
    // Reset to empty each pass, so every measurement starts from the same rect.
    TRect rect = Rect(0, 0, 0, 0);
    canvas.DrawText(std::u16string_view(caption), rect, DT_SINGLELINE | DT_CALCRECT);
    benchmark::DoNotOptimize(rect);
  }
}
BENCHMARK(BM_MeasureCaption)->Unit(benchmark::kMicrosecond);

}  // namespace
