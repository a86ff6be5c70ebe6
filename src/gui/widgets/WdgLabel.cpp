/*
 * A text label whose setters repaint on a real change. With AutoSize, a new caption or switching
 * AutoSize on refits the bounds by measuring with the effect's painter. Painting picks the normal
 * or disabled effect, moves wrapped text for its layout and draws it blended.
 */
#include "gui/widgets/WdgLabel.h"

#include "gui/widgets/TextPlacement.h"

namespace gs {

// textEffect_ is made here, so it is never null; the disabled effect waits for its first use.
WdgLabel::WdgLabel() : textEffect_(std::make_unique<GsTextRadiationEffect>()) {}

WdgLabel::~WdgLabel() = default;

void WdgLabel::SetWordWrap(bool wordWrap) {
  if (wordWrap == wordWrap_) return;
  wordWrap_ = wordWrap;
  Invalidate();
}

void WdgLabel::SetAlignment(TAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Invalidate();
}

void WdgLabel::SetLayout(TTextLayout layout) {
  if (layout == layout_) return;
  layout_ = layout;
  Invalidate();
}

void WdgLabel::SetAutoSize(bool autoSize) {
  if (autoSize == autoSize_) return;
  autoSize_ = autoSize;
  if (autoSize_) FitToText();
}

void WdgLabel::SetCaption(const UnicodeString& caption) {
  GsWidget::SetCaption(caption);
  if (autoSize_) FitToText();
}

GsTextRadiationEffect& WdgLabel::DisabledTextEffect() {
  if (disabledTextEffect_ == nullptr) {
    // Copied from TextEffect once, when first asked for; later changes to TextEffect are not
    // carried over into it.
    disabledTextEffect_ = std::make_unique<GsTextRadiationEffect>(*textEffect_);
    disabledTextEffect_->Font().SetColor(clGray);
  }
  return *disabledTextEffect_;
}

unsigned WdgLabel::TextFormat() const { return LabelTextFormat(alignment_, layout_, wordWrap_); }

void WdgLabel::FitToText() {
  // Measuring needs only a canvas with the effect's font, which the painter sets.
  static TBitmap scratch(1, 1, pf32bit);
  TRect measured{0, 0, 0, 0};
  textEffect_->Painter().CalcRect(scratch.Canvas(), Caption(), measured, TextFormat());
  // The measured width and height become the label's size, while it keeps its current position.
  SetBounds(Left(), Top(), measured.Width(), measured.Height());
}

void WdgLabel::Paint(TBitmap& target, const TRect& area) {
  if (Caption().empty()) return;
  DrawLabelText(target, area);
}

void WdgLabel::DrawLabelText(TBitmap& target, const TRect& area) {
  // The first paint of a disabled label creates the grey copy.
  TTextPainter& painter = (Enabled() ? TextEffect() : DisabledTextEffect()).Painter();
  TRect rect = area;
  const unsigned format = TextFormat();
  PlaceWrappedText(painter, target.Canvas(), Caption(), rect, format, layout_, wordWrap_);
  painter.DrawText(target.Canvas(), std::u16string_view(Caption()), rect, format, kBlendedText);
}

}  // namespace gs
