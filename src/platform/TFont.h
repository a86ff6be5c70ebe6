// A text font as the class library describes it: face name, height, colour, style.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Types.h"

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

class TFontStyles {
 public:
  TFontStyles() = default;
  TFontStyles(std::initializer_list<TFontStyle> styles) {
    for (auto s : styles) *this << s;
  }
  bool Contains(TFontStyle s) const { return (bits_ & (1u << s)) != 0; }
  TFontStyles& operator<<(TFontStyle s) {
    bits_ |= static_cast<std::uint8_t>(1u << s);
    return *this;
  }
  TFontStyles& operator>>(TFontStyle s) {
    bits_ &= static_cast<std::uint8_t>(~(1u << s));
    return *this;
  }
  friend bool operator==(const TFontStyles&, const TFontStyles&) = default;

 private:
  std::uint8_t bits_ = 0;
};

// Faces are matched through fontconfig ("Verdana", "Tahoma", "Arial" find their closest installed
// substitutes). Height follows the desktop convention: negative = character (em) height in
// pixels, positive = cell height (ascent + descent) in pixels, 0 = the default height.
class TFont : public TObject {
 public:
  TFont() = default;
  TFont(const TFont& other) { CopyValues(other); }
  TFont& operator=(const TFont& other) {
    Assign(other);
    return *this;
  }

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  int Height() const { return height_; }
  void SetHeight(int height);
  // Point size at 96 pixels per inch: Size = -Height * 72 / 96, rounded.
  int Size() const;
  void SetSize(int points);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);

  // Copies name, height, colour and style; fires OnChange once if anything differed.
  void Assign(const TFont& other);

  // Fired after any property changed (setters return early when the value is the same).
  TNotifyEvent OnChange;

 private:
  void CopyValues(const TFont& other);
  void Changed();

  std::string name_ = "Tahoma";
  int height_ = -11;
  TColor color_ = clWindowText;
  TFontStyles style_;
};
