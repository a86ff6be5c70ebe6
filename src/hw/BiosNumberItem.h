// A numeric item: argument 3 the current option index, 4 `base` (a signed 24-bit mantissa and a
// signed decimal exponent byte), 5 `step`, 6 the number of numeric options; optionally 7 a
// count n and n extra texts, which come before the numeric options. Option i (after the extra
// texts) is (mantissa + i * step) * 10^exponent, in the unit the item's kind implies.
#pragma once

#include <algorithm>
#include <limits>
#include <vector>

#include "hw/BiosItem.h"

template <class C>
class BasicBiosNumberItem : public BasicBiosItem<C> {
 public:
  using typename BasicBiosItem<C>::String;
  using typename BasicBiosItem<C>::Text;

  int Count() const override {
    return static_cast<int>(std::min<std::int64_t>(
        std::int64_t{count} + std::int64_t(exStrs_.size()), std::numeric_limits<int>::max()));
  }
  int CurrentIndex() const override { return current_; }
  bool IndexToRational(int index, double& numerator, double& denominator) const override;
  double IndexToValue(int index) const override;
  // Extra texts as they are; numbers with as many decimals as the option values need.
  String IndexToString(int index) const override;

 protected:
  bool Parse(ArgumentReader& arguments) override;

 private:
  bool IsExtraText(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < exStrs_.size();
  }
  int Exponent() const;  // with the kind's unit adjustment
  void Rational(int index, double& numerator, double& denominator) const;

  std::vector<Text> exStrs_;  // inside the description copy
  int count = 0;
  std::int32_t step = 0;
  std::int32_t base = 0;
  std::int32_t current_ = 0;
};

using BiosNumberItemA = BasicBiosNumberItem<char>;

extern template class BasicBiosNumberItem<char>;
