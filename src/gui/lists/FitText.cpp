#include "gui/lists/FitText.h"

#include <algorithm>

#include "gui/Painter/TextPainter.h"

namespace gs {

namespace {

constexpr unsigned kFitFormat = DT_SINGLELINE | DT_VCENTER;
constexpr char16_t kEllipsis[] = u" ...";

}  // namespace

int MeasureSingleLine(TCanvas& canvas, std::u16string_view text) {
  TRect measured{};
  DefaultTextPainter().CalcRect(canvas, text, measured, kFitFormat);
  return measured.Width();
}

UnicodeString ShortenToFit(TCanvas& canvas, const UnicodeString& text, int width) {
  const int textWidth = MeasureSingleLine(canvas, text);
  if (textWidth <= width) return text;

  const int overflow = textWidth - width + MeasureSingleLine(canvas, kEllipsis);
  const int length = static_cast<int>(text.size());
  // Tails only grow as they get longer, so the first wide enough one is the shortest.
  int tail = 1;
  while (tail < length &&
         MeasureSingleLine(canvas, std::u16string_view(text).substr(length - tail)) < overflow)
    ++tail;
  const int kept = std::max(0, length - tail - 1);
  return text.substr(0, static_cast<std::size_t>(kept)) + kEllipsis;
}

void FitText(TBitmap& bitmap, const UnicodeString& text, const TRect& rect) {
  const UnicodeString shown = ShortenToFit(bitmap.Canvas(), text, rect.Width());
  DefaultTextPainter().DrawText(bitmap, shown, rect, kFitFormat, kBlendedText);
}

}  // namespace gs
