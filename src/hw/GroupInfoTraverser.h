// Walks the entries of one firmware item group; each entry names one item's description.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "hw/ArgumentReader.h"

class GroupInfoTraverser {
 public:
  // Opening an open traverser is a programming error. False when the group cannot be read (the
  // traverser still counts as open then, and is done).
  bool Open(int group);
  bool IsOpen() const { return buffer_ != nullptr; }
  bool IsDone() const { return !entries_ || entries_->AtEnd(); }
  void Next();
  // The current entry, to be handed to AcpiCallMethod; null when there is none.
  const void* CurrentMethod() const;
  void Close();

 private:
  std::unique_ptr<std::byte[]> buffer_;
  std::optional<ArgumentReader> entries_;
};
