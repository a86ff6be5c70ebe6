#pragma once
// The firmware as the library's callers see it: groups and items from the item store, and
// item changes saved back into it.

#include "ItemStore.h"

#include "core/support/Expected.h"

#include <cstdint>
#include <filesystem>

namespace noracpi {

enum class Persistence { SessionOnly, SaveToStore };

class Firmware {
 public:
  // Reads and checks the store; a missing or malformed store is a failure naming the file
  // and, for a malformed one, the line.
  static core::Expected<Firmware> Load(const std::filesystem::path& storeFile);

  // The argument lists of noracpi.h written into buffer; *size: capacity in, bytes used out.
  bool WriteGroupList(std::uint32_t group, void* buffer, std::int32_t* size) const;
  bool WriteItemDescription(std::uint32_t id, void* buffer, std::int32_t* size) const;
  bool WriteInformation(void* buffer, std::int32_t* size) const;

  const FirmwareItem* FindItem(std::uint32_t id) const { return store_.FindItem(id); }

  // Changes an item's value; refuses values that name no option. Saving rewrites only the
  // item's line, and refuses when the file was changed by someone else since it was read.
  core::Status SetValue(std::uint32_t id, std::int32_t value, Persistence persistence);

  const ItemStore& Store() const { return store_; }

 private:
  Firmware(std::filesystem::path storeFile, ItemStore store, std::string text)
      : storeFile_(std::move(storeFile)), store_(std::move(store)), savedText_(std::move(text)) {}

  std::filesystem::path storeFile_;
  ItemStore store_;
  std::string savedText_;  // the file's content as last read or written
};

}  // namespace noracpi
