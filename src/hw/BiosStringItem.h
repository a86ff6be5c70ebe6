// A list item: argument 3 is the selected option, 4 the number of options, then their texts.
#pragma once

#include <vector>

#include "hw/BiosItem.h"

template <class C>
class BasicBiosStringItem : public BasicBiosItem<C> {
 public:
  using typename BasicBiosItem<C>::String;
  using typename BasicBiosItem<C>::Text;

  int Count() const override { return count; }
  int CurrentIndex() const override { return current_; }
  // The option text; an index past the options is a programming error.
  String IndexToString(int index) const override;

 protected:
  bool Parse(ArgumentReader& arguments) override;

 private:
  int count = 0;
  std::vector<Text> strs_;  // inside the description copy
  std::int32_t current_ = 0;
};

using BiosStringItemA = BasicBiosStringItem<char>;

extern template class BasicBiosStringItem<char>;
