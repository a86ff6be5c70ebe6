// A caption drawn on its form: one line, or wrapped at spaces with WordWrap. With AutoSize the
// label takes the size of its text whenever the caption or the font changes.
#pragma once

#include "platform/TControl.h"

class TLabel : public TControl {
 public:
  TLabel();

  const UnicodeString& Caption() const { return caption_; }
  void SetCaption(const UnicodeString& caption);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wordWrap);

  // Without Transparent the label first fills its bounds with Color.
  bool Transparent = false;
  TColor Color = clSilver;

  void Paint(TCanvas& canvas) override;

 private:
  void AdjustSize();
  unsigned Format() const;

  UnicodeString caption_;
  bool autoSize_ = true;
  bool wordWrap_ = false;
};
