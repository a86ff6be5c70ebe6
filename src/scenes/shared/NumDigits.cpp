#include "scenes/shared/NumDigits.h"

#include <cmath>
#include <limits>

namespace {

constexpr int kDigitAdvance = 13;  // a digit glyph's width
constexpr int kPointAdvance = 4;   // the gap before the point, and the point itself
constexpr int kHeight = 54;

// |value| truncated to an int, saturating where the int range ends (NaN counts as 0).
int IntegerPart(double magnitude) {
  if (!(magnitude >= 0)) return 0;
  if (magnitude >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  return static_cast<int>(magnitude);
}

}  // namespace

NumDigits::NumDigits(unsigned integerCount, unsigned fractionCount) {
  SetBounds(0, 0, kDigitAdvance * static_cast<int>(integerCount) + 10, kHeight);
  int x = 0;
  for (unsigned i = 0; i <= integerCount; ++i) {
    integerDigits.emplace_back(this, x, 0);
    x += kDigitAdvance;
  }
  x += kPointAdvance;
  if (fractionCount > 0) {
    fractionDigits.emplace_back(this, x, 0);
    x += kPointAdvance;
    for (unsigned i = 0; i < fractionCount; ++i) {
      fractionDigits.emplace_back(this, x, 0);
      x += kDigitAdvance;
    }
  }
  SetValue(0, kLedNormal);
}

void NumDigits::SetValue(double value, int colour) {
  // A refresh that shows the same number in the same colour asks for no repaint.
  bool changed = integerDigits[0].ShowGlyph(value < 0 ? kLedMinus : kLedBlank, kLedNormal);

  const double magnitude = std::fabs(value);
  int integer = IntegerPart(magnitude);
  int fraction = 0;
  const std::size_t decimals = fractionDigits.empty() ? 0 : fractionDigits.size() - 1;
  if (decimals > 0) {
    const double scale = std::pow(10.0, static_cast<double>(decimals));
    fraction = IntegerPart((magnitude - std::trunc(magnitude)) * scale + 0.5);
    // 1.9996 with three decimals is 2.000, not 1.000: the rounding carries into the integer.
    if (fraction >= scale) {
      fraction -= static_cast<int>(scale);
      if (integer < std::numeric_limits<int>::max()) ++integer;
    }
  }

  bool blanking = false;
  for (std::size_t i = integerDigits.size() - 1; i >= 1; --i) {
    if (blanking) {
      changed |= integerDigits[i].ShowGlyph(kLedBlank, kLedNormal);
      continue;
    }
    changed |= integerDigits[i].ShowGlyph(integer % 10, colour);
    integer /= 10;
    blanking = integer == 0;
  }

  if (decimals > 0) {
    changed |= fractionDigits[0].ShowGlyph(kLedPoint, kLedNormal);
    for (std::size_t i = decimals; i >= 1; --i) {
      changed |= fractionDigits[i].ShowGlyph(fraction % 10, colour);
      fraction /= 10;
    }
  }
  if (changed) Invalidate();
}

void NumDigits::ShowDashes(int colour) {
  integerDigits[0].ShowGlyph(kLedBlank, kLedNormal);
  for (std::size_t i = 1; i < integerDigits.size(); ++i)
    integerDigits[i].ShowGlyph(kLedMinus, colour);
  for (std::size_t i = 0; i < fractionDigits.size(); ++i)
    fractionDigits[i].ShowGlyph(i == 0 ? kLedPoint : kLedMinus, i == 0 ? kLedNormal : colour);
  Invalidate();
}
