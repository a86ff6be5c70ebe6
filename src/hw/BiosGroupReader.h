// Walks a firmware item group and loads each item's description on the way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "hw/BiosItem.h"
#include "hw/GroupInfoTraverser.h"

class BiosGroupReader {
 public:
  // Opening an open reader is a programming error. True when the group could be read, whether
  // or not its first item's description loaded; test IsDone before using ItemId.
  bool Open(int group);
  bool IsOpen() const { return traverser_.IsOpen(); }
  bool IsDone() const { return traverser_.IsDone(); }
  void Next();
  // The current item's id; 0 when its description could not be loaded.
  std::uint32_t ItemId() const { return itemId_; }
  // Bits 16-19 of the id: 7 boolean, 8 string, anything else a number item.
  int ItemKind() const { return static_cast<int>((itemId_ >> 16) & 0xF); }
  // An item object of the current item's kind, built from its description.
  std::unique_ptr<BiosItemA> CreateItem() const;
  void Close();

 private:
  void LoadCurrentItem();

  GroupInfoTraverser traverser_;
  std::unique_ptr<std::byte[]> item_;
  std::uint32_t itemSize_ = 0;
  std::uint32_t itemId_ = 0;
};
