// A caption drawn with a glow effect; with AutoSize the label takes the size of its text
// (including the glow margin) whenever the caption changes.
#pragma once

#include <memory>

#include "gui/Painter/GsTextRadiationEffect.h"
#include "gui/widgets/GsWidget.h"

namespace gs {

class WdgLabel : public GsWidget {
 public:
  WdgLabel();
  ~WdgLabel() override;

  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wordWrap);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout layout);
  bool AutoSize() const { return autoSize_; }
  // Turning it on fits the label to its text at once.
  virtual void SetAutoSize(bool autoSize);

  void SetCaption(const UnicodeString& caption) override;

  GsTextRadiationEffect& TextEffect() { return *textEffect_; }
  // Used while disabled; made on first use as a grey copy of TextEffect.
  GsTextRadiationEffect& DisabledTextEffect();

  // The DrawText flags of the current settings.
  unsigned TextFormat() const;
  // Sizes the label to its caption as the text effect measures it.
  void FitToText();

 protected:
  void Paint(TBitmap& target, const TRect& area) override;
  virtual void DrawLabelText(TBitmap& target, const TRect& area);

 private:
  bool wordWrap_ = false;
  TAlignment alignment_ = taLeftJustify;
  TTextLayout layout_ = tlTop;
  bool autoSize_ = false;
  std::unique_ptr<GsTextRadiationEffect> textEffect_;
  std::unique_ptr<GsTextRadiationEffect> disabledTextEffect_;
};

}  // namespace gs
