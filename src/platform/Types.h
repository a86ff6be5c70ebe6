// Value types shared by the whole program: the shapes the desktop class library gave us
// (colours, rectangles, shift states, mouse buttons, text alignment) and its string types.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

using AnsiString = std::string;        // 8-bit text; UTF-8 is the system code page on Linux
using UnicodeString = std::u16string;  // wide (UTF-16) text, as window texts are

// 0x00BBGGRR, as the desktop API stores colours.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clWindowText = clBlack;
constexpr TColor clGrayText = 0x6D6D6D;  // the system's grey for unavailable text

constexpr std::uint8_t GetRValue(TColor c) { return static_cast<std::uint8_t>(c & 0xFF); }
constexpr std::uint8_t GetGValue(TColor c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
constexpr std::uint8_t GetBValue(TColor c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }
constexpr TColor RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Rect(int left, int top, int right, int bottom) {
  return TRect{left, top, right, bottom};
}
inline TRect Bounds(int left, int top, int width, int height) {
  return TRect{left, top, left + width, top + height};
}

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftStateElement { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };

// A small set of TShiftStateElement, as the class library's set type.
class TShiftState {
 public:
  TShiftState() = default;
  TShiftState(std::initializer_list<TShiftStateElement> elements) {
    for (auto e : elements) *this << e;
  }
  bool Contains(TShiftStateElement e) const { return (bits_ & Bit(e)) != 0; }
  TShiftState& operator<<(TShiftStateElement e) {
    bits_ |= Bit(e);
    return *this;
  }
  TShiftState& operator>>(TShiftStateElement e) {
    bits_ &= ~Bit(e);
    return *this;
  }
  bool Empty() const { return bits_ == 0; }
  friend bool operator==(const TShiftState&, const TShiftState&) = default;

 private:
  static std::uint8_t Bit(TShiftStateElement e) { return static_cast<std::uint8_t>(1u << e); }
  std::uint8_t bits_ = 0;
};

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };

// Text format flags with the desktop API's values.
constexpr unsigned DT_TOP = 0x0;
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_VCENTER = 0x4;
constexpr unsigned DT_BOTTOM = 0x8;
constexpr unsigned DT_WORDBREAK = 0x10;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_EXPANDTABS = 0x40;
constexpr unsigned DT_NOCLIP = 0x100;
constexpr unsigned DT_CALCRECT = 0x400;
constexpr unsigned DT_NOPREFIX = 0x800;
constexpr unsigned DT_END_ELLIPSIS = 0x8000;

// Root of the class-library objects that report themselves as the sender of an event.
class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;
