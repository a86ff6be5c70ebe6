#pragma once

#include <cstdint>

namespace skin {

struct Colour {
  double r = 0, g = 0, b = 0, a = 1;

  constexpr Colour withAlpha(double alpha) const { return {r, g, b, alpha}; }
  // Mixes toward `other` by `t` (0 = this, 1 = other).
  constexpr Colour mix(const Colour& other, double t) const {
    return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t,
            a + (other.a - a) * t};
  }
};

// #RRGGBB as written in the program's colour tables.
constexpr Colour rgb(std::uint32_t hex, double alpha = 1.0) {
  return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, alpha};
}

// One palette for the whole skin. The accents match the colours the program uses for its own
// text and lines, so pictures and painted text agree.
namespace palette {
inline constexpr Colour graphite950 = rgb(0x0B0E12);
inline constexpr Colour graphite900 = rgb(0x12161C);
inline constexpr Colour graphite850 = rgb(0x181D24);
inline constexpr Colour graphite800 = rgb(0x1E242C);
inline constexpr Colour graphite700 = rgb(0x29313B);
inline constexpr Colour graphite600 = rgb(0x37414D);
inline constexpr Colour graphite500 = rgb(0x4A5563);
inline constexpr Colour steel = rgb(0x7B8794);
inline constexpr Colour textGrey = rgb(0xCCCCCC);
inline constexpr Colour white = rgb(0xFFFFFF);

inline constexpr Colour curveBlue = rgb(0x28ACFF);    // the fan curve
inline constexpr Colour hoverCyan = rgb(0x4BCBFE);    // hovered captions
inline constexpr Colour pressedBlue = rgb(0x3298D9);  // pressed captions
inline constexpr Colour valueBlue = rgb(0xB1D0FF);    // slider values
inline constexpr Colour tipBlue = rgb(0x56C9FF);      // tip values
inline constexpr Colour fullOrange = rgb(0xFF8624);   // a slider at "full"
inline constexpr Colour deepBlue = rgb(0x0F4C81);

inline constexpr Colour ledWhite = rgb(0xDDF6FF);
inline constexpr Colour ledGlow = rgb(0x3CC8FF);
inline constexpr Colour ledRed = rgb(0xFF4A3D);
inline constexpr Colour ledRedGlow = rgb(0xFF2014);
inline constexpr Colour ledYellow = rgb(0xFFD23C);
inline constexpr Colour ledYellowGlow = rgb(0xFFA800);
inline constexpr Colour warningRed = rgb(0xFF3B30);

}  // namespace palette

}  // namespace skin
