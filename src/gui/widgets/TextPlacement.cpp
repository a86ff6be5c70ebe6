/*
 * Turns alignment, layout and wrap settings into DrawText flags, and moves wrapped text down for
 * centred or bottom layouts by measuring it first.
 */
#include "gui/widgets/TextPlacement.h"

namespace gs {

namespace {

// Left justification and top layout add no flag; they are what a zero format already gives.
unsigned AlignmentFlags(TAlignment alignment, TTextLayout layout) {
  unsigned format = 0;
  if (alignment == taRightJustify) format |= DT_RIGHT;
  if (alignment == taCenter) format |= DT_CENTER;
  if (layout == tlCenter) format |= DT_VCENTER;
  if (layout == tlBottom) format |= DT_BOTTOM;
  return format;
}

}  // namespace

unsigned LabelTextFormat(TAlignment alignment, TTextLayout layout, bool wordWrap) {
  return AlignmentFlags(alignment, layout) | (wordWrap ? DT_WORDBREAK : 0u);
}

unsigned ControlTextFormat(TAlignment alignment, TTextLayout layout, bool wordWrap) {
  return AlignmentFlags(alignment, layout) | (wordWrap ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
}

void PlaceWrappedText(TTextPainter& painter, TCanvas& canvas, std::u16string_view text, TRect& rect,
                      unsigned format, TTextLayout layout, bool wordWrap) {
  if (!wordWrap || layout == tlTop) return;
  TRect measured = rect;
  painter.CalcRect(canvas, text, measured, format);
  // Example: the rect is 100 high and the text measures 30, so free is 70. A centred layout moves
  // Top down 35 and a bottom one moves it down 70; text taller than the rect stays at the top.
  const int free = rect.Height() - measured.Height();
  if (free <= 0) return;
  rect.Top += layout == tlBottom ? free : free / 2;
}

}  // namespace gs
