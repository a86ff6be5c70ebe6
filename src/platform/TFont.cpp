/*
 * Font property setters that fire OnChange only on a real change, plus point-size conversion at 96
 * pixels per inch.
 */
#include "platform/TFont.h"

namespace {

// The desktop MulDiv: a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c) {
  long long product = static_cast<long long>(a) * b;
  long long half = c / 2;
  // Rounding is away from zero: 8 * 96 / 72 is 10.67, which gives 11.
  return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

constexpr int kPixelsPerInch = 96;

}  // namespace

void TFont::SetName(const std::string& name) {
  if (name == name_) return;
  name_ = name;
  Changed();
}

void TFont::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  Changed();
}

// The default height -11 gives MulDiv -8.25, rounded to -8, so Size is 8; SetSize(8) gives height
// -11 back.
int TFont::Size() const { return -MulDiv(height_, 72, kPixelsPerInch); }

void TFont::SetSize(int points) { SetHeight(-MulDiv(points, kPixelsPerInch, 72)); }

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TFont::Assign(const TFont& other) {
  if (&other == this) return;
  // Differences are checked before copying, so OnChange fires at most once.
  const bool differs = name_ != other.name_ || height_ != other.height_ || color_ != other.color_ ||
                       !(style_ == other.style_);
  CopyValues(other);
  if (differs) Changed();
}

void TFont::CopyValues(const TFont& other) {
  name_ = other.name_;
  height_ = other.height_;
  color_ = other.color_;
  style_ = other.style_;
}

void TFont::Changed() {
  if (OnChange) OnChange(this);
}
