/*
 * Decodes a switch item: once the base has stepped past the name and argument 2, the next argument
 * must be an integer, and it becomes the current value.
 */
#include "hw/BiosBooleanItem.h"

template <class C>
bool BasicBiosBooleanItem<C>::Parse(ArgumentReader& arguments) {
  if (!BasicBiosItem<C>::Parse(arguments)) return false;
  const std::optional<std::int32_t> current = arguments.Int();
  if (!current) return false;
  current_ = *current;
  return true;
}

template class BasicBiosBooleanItem<char>;
