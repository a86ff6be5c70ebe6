// A switch item: argument 3 is its current value; nothing follows.
#pragma once

#include "hw/BiosItem.h"

template <class C>
class BasicBiosBooleanItem : public BasicBiosItem<C> {
 public:
  int CurrentIndex() const override { return current_; }

 protected:
  bool Parse(ArgumentReader& arguments) override;

 private:
  std::int32_t current_ = 0;
};

using BiosBooleanItemA = BasicBiosBooleanItem<char>;

extern template class BasicBiosBooleanItem<char>;
