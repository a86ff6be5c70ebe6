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
  auto tailWidth = [&](int tail) {
    return MeasureSingleLine(
        canvas, std::u16string_view(text).substr(static_cast<std::size_t>(length - tail)));
  };
  // A tail only gets wider as it grows, so the shortest one wide enough is found by halving
  // (this runs on every paint of a long item); the whole text stands in when none is.
  int low = 1, high = length;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (tailWidth(middle) >= overflow)
      high = middle;
    else
      low = middle + 1;
  }
  const int kept = std::max(0, length - low - 1);
  return text.substr(0, static_cast<std::size_t>(kept)) + kEllipsis;
}

void FitText(TBitmap& bitmap, const UnicodeString& text, const TRect& rect) {
  const UnicodeString shown = ShortenToFit(bitmap.Canvas(), text, rect.Width());
  DefaultTextPainter().DrawText(bitmap, shown, rect, kFitFormat, kBlendedText);
}

}  // namespace gs
