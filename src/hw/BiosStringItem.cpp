/*
 * Decodes list items, in which the name is followed by the selected option, the option count and
 * one text per option, and returns those texts by index. Parse stores its results only after every
 * text has been read. The texts point into the description copy that the base class keeps.
 */
#include "hw/BiosStringItem.h"

#include "system/Assertion.h"

template <class C>
typename BasicBiosStringItem<C>::String BasicBiosStringItem<C>::IndexToString(int index) const {
  // The cast to size_t turns a negative index into a huge one, so it fails the same check.
  KELVANE_ASSERT_TEXT(static_cast<std::size_t>(index) < strs_.size(), "index < strs_.size()",
                      "src\\norvik\\BiosInterface");
  return String(strs_[static_cast<std::size_t>(index)]);
}

template <class C>
bool BasicBiosStringItem<C>::Parse(ArgumentReader& arguments) {
  // Both the selected option and the option count must follow the name.
  if (!BasicBiosItem<C>::Parse(arguments) || arguments.Remaining() < 2) return false;
  const std::optional<std::int32_t> current = arguments.Int();
  arguments.Next();
  const std::optional<std::int32_t> optionCount = arguments.Int();
  arguments.Next();
  // The count must be positive and no larger than the texts that are actually present.
  if (!current || !optionCount || *optionCount <= 0 || arguments.Remaining() < *optionCount)
    return false;
  std::vector<Text> texts;
  for (std::int32_t i = 0; i < *optionCount; ++i, arguments.Next()) {
    const std::optional<Text> text = arguments.Text();
    if (!text) return false;
    texts.push_back(*text);
  }
  current_ = *current;
  count = *optionCount;
  strs_ = std::move(texts);
  return true;
}

template class BasicBiosStringItem<char>;
