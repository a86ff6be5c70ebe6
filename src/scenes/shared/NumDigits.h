// A number drawn in LED digits: a sign position, a fixed count of integer positions and,
// optionally, a decimal point and a fixed count of decimals. Leading zeros are blank; digits
// beyond the integer positions are dropped.
#pragma once

#include <vector>

#include "gui/widgets/GsWidget.h"
#include "scenes/shared/LedDigit.h"

class NumDigits : public gs::GsWidget {
 public:
  // Shows 0 in the normal colour.
  NumDigits(unsigned integerCount, unsigned fractionCount);

  // Digits in `colour` (LedColour), sign and point always normal; then asks for a repaint when
  // any glyph changed.
  void SetValue(double value, int colour);
  // No reading: a dash in every digit position in `colour`, the sign blank and the point normal;
  // then asks for a repaint.
  void ShowDashes(int colour);

  // [0] the sign, then the integer positions from the most significant.
  const std::vector<LedDigit>& IntegerDigits() const { return integerDigits; }
  // [0] the point, then the decimals; empty without decimals.
  const std::vector<LedDigit>& FractionDigits() const { return fractionDigits; }

 private:
  std::vector<LedDigit> integerDigits;
  std::vector<LedDigit> fractionDigits;
};
