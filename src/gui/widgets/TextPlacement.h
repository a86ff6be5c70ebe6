// How labels and skinned controls turn their alignment settings into text format flags, and
// how wrapped text is moved down for centred and bottom layouts (the desktop DrawText does that
// only for single lines).
#pragma once

#include <string_view>

#include "gui/Painter/TextPainter.h"
#include "platform/Types.h"

namespace gs {

// Alignment and layout flags, plus DT_WORDBREAK when wrapping.
unsigned LabelTextFormat(TAlignment alignment, TTextLayout layout, bool wordWrap);
// As for labels, but a caption that does not wrap is one vertically centred line.
unsigned ControlTextFormat(TAlignment alignment, TTextLayout layout, bool wordWrap);

// With wrapping and a centred or bottom layout, measures the text and moves rect's top down by
// the free height (half of it, rounded toward zero, when centred).
void PlaceWrappedText(TTextPainter& painter, TCanvas& canvas, std::u16string_view text, TRect& rect,
                      unsigned format, TTextLayout layout, bool wordWrap);

}  // namespace gs
