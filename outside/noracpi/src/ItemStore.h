#pragma once

#include "FirmwareItem.h"

#include <string>
#include <vector>

namespace noracpi {

// A loaded item store: the groups and the original text lines, so that a change rewrites only
// the line of the changed item and keeps comments and layout.
struct ItemStore {
  std::string board;
  std::vector<ItemGroup> groups;
  std::vector<std::string> lines;

  const ItemGroup* FindGroup(std::uint32_t number) const;
  FirmwareItem* FindItem(std::uint32_t id);
  const FirmwareItem* FindItem(std::uint32_t id) const;
  std::size_t ItemCount() const;
  std::string Text() const;
};

}  // namespace noracpi
