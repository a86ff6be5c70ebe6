// Base of the skinned controls: caption placement (wrapping, alignment, layout, margins) and the
// look-dependent caption painter.
#pragma once

#include "gui/Painter/TextPainter.h"
#include "gui/widgets/GsTextMargins.h"
#include "gui/widgets/GsWidget.h"

namespace gs {

class WdgCustomControl : public GsWidget {
 public:
  WdgCustomControl();

  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wordWrap);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout layout);
  GsTextMargins& TextMargins() { return textMargins_; }

  // A free value for the control's user (the scenes keep an index here); never read here.
  int Tag = 0;

  // The DrawText flags of the current settings.
  unsigned TextFormat() const;

 protected:
  // Draws the caption onto `bitmap` (the control's look bitmap) inside the margins.
  virtual void DrawCaption(TBitmap& bitmap, int look);
  // The caption painter of a look.
  virtual TTextPainter& GetTextPainter(int look) = 0;

 private:
  bool wordWrap_ = false;
  TAlignment alignment_ = taCenter;
  TTextLayout layout_ = tlCenter;
  GsTextMargins textMargins_;
};

}  // namespace gs
