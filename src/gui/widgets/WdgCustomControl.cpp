/*
 * Holds the caption settings of the skinned controls, and each setter repaints only on a real
 * change. DrawCaption places the caption inside the margins and draws it with the look's painter
 * onto the bitmap it is given.
 */
#include "gui/widgets/WdgCustomControl.h"

#include "gui/widgets/TextPlacement.h"

namespace gs {

WdgCustomControl::WdgCustomControl() {
  textMargins_.OnChange = [this](TObject*) { Invalidate(); };
}

void WdgCustomControl::SetWordWrap(bool wordWrap) {
  if (wordWrap == wordWrap_) return;
  wordWrap_ = wordWrap;
  Invalidate();
}

void WdgCustomControl::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Invalidate();
}

void WdgCustomControl::SetLayout(TTextLayout layout) {
  if (layout == layout_) return;
  layout_ = layout;
  Invalidate();
}

unsigned WdgCustomControl::TextFormat() const {
  return ControlTextFormat(alignment_, layout_, wordWrap_);
}

void WdgCustomControl::DrawCaption(TBitmap& bitmap, int look) {
  // The text area comes from the widget's size less the margins, not from the bitmap's size.
  TRect rect = textMargins_.Inset(TRect{0, 0, Width(), Height()});
  TTextPainter& painter = GetTextPainter(look);
  const unsigned format = TextFormat();
  // The same format is used to measure, in PlaceWrappedText, and to draw, so the shift matches the
  // drawn text.
  PlaceWrappedText(painter, bitmap.Canvas(), Caption(), rect, format, layout_, wordWrap_);
  painter.DrawText(bitmap, std::u16string_view(Caption()), rect, format, kBlendedText);
}

}  // namespace gs
