/*
 * Holds a list's strings; clearing and assigning report through OnChange, adding does not.
 */
#include "gui/lists/WdgListItems.h"

#include "gui/util/GsAssert.h"

namespace gs {

void WdgListItems::Clear() {
  strings_.clear();
  Changed();
}

void WdgListItems::Assign(const WdgListItems& source) {
  // Assigning a list to itself copies nothing but still fires OnChange.
  if (&source != this) strings_ = source.strings_;
  Changed();
}

const UnicodeString& WdgListItems::Get(int index) const {
  GS_ASSERT(index >= 0 && index < Count());
  return strings_[static_cast<std::size_t>(index)];
}

void WdgListItems::Changed() {
  if (OnChange) OnChange(this);
}

}  // namespace gs
