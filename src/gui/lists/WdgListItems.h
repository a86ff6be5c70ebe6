// The strings of a pop-up list. Adding is silent (lists are filled in one go and then shown);
// clearing and assigning tell OnChange so the owning list box can keep its index in range.
#pragma once

#include <functional>
#include <vector>

#include "platform/Types.h"

namespace gs {

class WdgListBox;

class WdgListItems {
 public:
  using NotifyEvent = std::function<void(WdgListItems* sender)>;

  explicit WdgListItems(WdgListBox* listBox = nullptr) : listBox_(listBox) {}

  // The list box that shows these items (not owned; null for a free-standing list).
  WdgListBox* ListBox() const { return listBox_; }

  // Appends without notification.
  void Add(const UnicodeString& text) { strings_.push_back(text); }
  // Empties the list, then OnChange.
  void Clear();
  // Copies the other list's strings, then OnChange.
  void Assign(const WdgListItems& source);
  int Count() const { return static_cast<int>(strings_.size()); }
  // The text at `index`; an index outside 0..Count()-1 is a programming error.
  const UnicodeString& Get(int index) const;

  NotifyEvent OnChange;

 private:
  void Changed();

  WdgListBox* listBox_;
  std::vector<UnicodeString> strings_;
};

}  // namespace gs
