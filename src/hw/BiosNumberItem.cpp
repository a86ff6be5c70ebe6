/*
 * Decodes numeric items and turns an option index into a value or a text. Parse reads four
 * integers (current, base, step, count) and an optional list of extra texts, and stores them only
 * once everything has been read. Rational builds each option's value. The 24-bit mantissas of base
 * and step give the integer, and base's exponent byte, lowered by a kind-dependent unit
 * adjustment, gives the power of ten. IndexToString formats that value with fcvt_r and keeps only
 * the decimals the mantissas can make non-zero.
 */
#include "hw/BiosNumberItem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/MessageBox.h"

namespace {

std::int32_t Mantissa(std::int32_t word) {
  // Shifts the low 24 bits to the top, then shifts them back arithmetically to sign-extend bit 23:
  // 0x00FFFFFE gives -2, and 0x7F000005 gives 5.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(word) << 8) >> 8;
}

int ExponentByte(std::int32_t word) {
  // The top byte read as signed: 0xFE000064 gives -2, and 0x02000064 gives 2.
  return static_cast<std::int8_t>(static_cast<std::uint32_t>(word) >> 24);
}

// Kinds 1, 2 and 12 and 3 carry values in a smaller unit than their exponent says.
int UnitAdjustment(int kind) {
  // The result is subtracted from the exponent, so a kind-1 item whose exponent byte is 0 is
  // scaled by 10^-2.
  switch (kind) {
    case 1:
      return 2;
    case 2:
    case 12:
      return 3;
    case 3:
      return 1;
    default:
      return 0;
  }
}

int TrailingDecimalZeros(std::int64_t value) {
  // Without this, zero would loop forever, since 0 % 10 is always 0.
  if (value == 0) return 0;
  int zeros = 0;
  // The absolute value makes negatives count the same way: -1200 gives 2.
  for (value = std::llabs(value); value % 10 == 0; value /= 10) ++zeros;
  return zeros;
}

// The classic fcvt layout: digits rounded to `decimals`, with the decimal point put back in.
std::string FormatFixed(double value, int decimals) {
  char digits[512];
  int point = 0;
  int negative = 0;
  // fcvt_r writes the digits without point or sign and reports where the point goes; if it fails,
  // the result is an empty string.
  if (fcvt_r(value, decimals, &point, &negative, digits, sizeof digits) != 0) return {};
  std::string text = digits;
  if (point > 0) {
    // A point at or past the end means a whole number, so no point is inserted: 1500 with 0
    // decimals gives digits 1500 and point 4.
    if (static_cast<std::size_t>(point) < text.size())
      text.insert(static_cast<std::size_t>(point), ".");
  } else {
    // Pads with leading zeros: 0.05 at 2 decimals gives digits 5 and point -1, which becomes 005
    // and then 0.05.
    text.insert(0, static_cast<std::size_t>(1 - point), '0');
    text.insert(1, ".");
  }
  return negative ? "-" + text : text;
}

}  // namespace

template <class C>
int BasicBiosNumberItem<C>::Exponent() const {
  // An exponent byte of -1 on a kind-2 item gives -4.
  return ExponentByte(base) - UnitAdjustment(this->Kind());
}

template <class C>
void BasicBiosNumberItem<C>::Rational(int index, double& numerator, double& denominator) const {
  const std::int64_t option =
      static_cast<std::int64_t>(index) - static_cast<std::int64_t>(exStrs_.size());
  const int exponent = Exponent();
  // Computed in 64 bits before the conversion to double: a base mantissa of 100, a step of 25 and
  // option 3 give 175.
  numerator = static_cast<double>(Mantissa(base) + option * Mantissa(step));
  denominator = 1;
  // A negative exponent stays in the denominator so IndexToRational can report an exact fraction:
  // 175 with exponent -2 gives 175/100, and with exponent 1 it gives 1750/1.
  if (exponent < 0)
    denominator = std::pow(10.0, -exponent);
  else
    numerator *= std::pow(10.0, exponent);
}

template <class C>
bool BasicBiosNumberItem<C>::IndexToRational(int index, double& numerator,
                                             double& denominator) const {
  if (IsExtraText(index)) {
    platform::ShowMessageBox(std::string_view("IndexToRational Fail"),
                             std::string_view("Can not convert extra string to value"));
    numerator = 0;
    denominator = 1;
    return false;
  }
  Rational(index, numerator, denominator);
  return true;
}

template <class C>
double BasicBiosNumberItem<C>::IndexToValue(int index) const {
  if (IsExtraText(index)) {
    platform::ShowMessageBox(std::string_view("IndexToValue Fail"),
                             std::string_view("Can not convert extra string to value"));
    return 0;
  }
  double numerator = 0;
  double denominator = 1;
  Rational(index, numerator, denominator);
  return numerator / denominator;
}

template <class C>
typename BasicBiosNumberItem<C>::String BasicBiosNumberItem<C>::IndexToString(int index) const {
  // Extra texts are returned as stored, with no formatting.
  if (IsExtraText(index)) return String(exStrs_[static_cast<std::size_t>(index)]);
  const double value = IndexToValue(index);
  // As many decimals as the exponent asks for, less the zeros every option value ends in.
  const int decimals = -Exponent();
  const int zeros =
      std::min(TrailingDecimalZeros(Mantissa(base)), TrailingDecimalZeros(Mantissa(step)));
  // Never negative. With exponent -3, a base mantissa of 1500 and a step of 500 both end in two
  // zeros, so one decimal is shown and option 1 prints as 2.0. A positive exponent shows no
  // decimals.
  const int shown = std::max(zeros < decimals ? decimals - zeros : 0, 0);
  const std::string text = FormatFixed(value, shown);
  return String(text.begin(), text.end());
}

template <class C>
bool BasicBiosNumberItem<C>::Parse(ArgumentReader& arguments) {
  // The name and argument 2 must be followed by current, base, step and count.
  if (!BasicBiosItem<C>::Parse(arguments) || arguments.Remaining() < 4) return false;
  std::optional<std::int32_t> fields[4];  // current, base, step, count
  for (auto& field : fields) {
    field = arguments.Int();
    arguments.Next();
    if (!field) return false;
  }
  // A negative count of numeric options fails the item.
  if (*fields[3] < 0) return false;

  std::vector<Text> extras;
  if (!arguments.AtEnd()) {
    const std::optional<std::int32_t> extraCount = arguments.Int();
    arguments.Next();
    // If an extra count is present it must be positive and no larger than the arguments left.
    if (!extraCount || *extraCount <= 0 || arguments.Remaining() < *extraCount) return false;
    for (std::int32_t i = 0; i < *extraCount; ++i, arguments.Next()) {
      const std::optional<Text> text = arguments.Text();
      if (!text) return false;
      extras.push_back(*text);
    }
  }
  // Nothing is stored until every field and text has been read, so a failed Parse leaves the
  // previous values in place.
  current_ = *fields[0];
  base = *fields[1];
  step = *fields[2];
  count = *fields[3];
  exStrs_ = std::move(extras);
  return true;
}

template class BasicBiosNumberItem<char>;
