// Single-line captions that may be wider than their box: the text is cut at the end and " ..."
// appended, so the start of a long profile or fan name stays readable.
#pragma once

#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "platform/Types.h"

namespace gs {

// The text as it fits into `width` pixels in the canvas font: unchanged when it fits, else its
// start followed by " ...". The cut drops the shortest tail at least as wide as the overflow plus
// one more character; when even " ..." alone is too wide, " ..." is all that is left.
UnicodeString ShortenToFit(TCanvas& canvas, const UnicodeString& text, int width);

// Draws `text` shortened to `rect`'s width into `rect` of `bitmap` with the default painter,
// single line and vertically centred, blended in the bitmap canvas's font.
void FitText(TBitmap& bitmap, const UnicodeString& text, const TRect& rect);

// The single-line width of `text` in the canvas font, as the default painter measures it.
int MeasureSingleLine(TCanvas& canvas, std::u16string_view text);

}  // namespace gs
