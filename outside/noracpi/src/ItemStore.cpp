/*
 * Looks up groups and items in a loaded store by linear scan and rebuilds the store text by
 * joining its kept lines, each followed by a newline.
 */
#include "ItemStore.h"

namespace noracpi {

const ItemGroup* ItemStore::FindGroup(std::uint32_t number) const {
  for (const ItemGroup& group : groups)
    if (group.number == number) return &group;
  return nullptr;
}

const FirmwareItem* ItemStore::FindItem(std::uint32_t id) const {
  // Searches only the group that GroupOf gives for the id, so an id with no matching group returns
  // null without scanning other groups.
  const ItemGroup* group = FindGroup(GroupOf(id));
  if (group == nullptr) return nullptr;
  for (const FirmwareItem& item : group->items)
    if (item.id == id) return &item;
  return nullptr;
}

FirmwareItem* ItemStore::FindItem(std::uint32_t id) {
  // The non-const overload reuses the const search and casts the result back, which is valid
  // because this store itself is non-const here.
  return const_cast<FirmwareItem*>(static_cast<const ItemStore*>(this)->FindItem(id));
}

std::size_t ItemStore::ItemCount() const {
  std::size_t count = 0;
  for (const ItemGroup& group : groups) count += group.items.size();
  return count;
}

std::string ItemStore::Text() const {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace noracpi
