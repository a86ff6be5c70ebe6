#pragma once
// One firmware item and its group, as the item store holds them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace noracpi {

enum class ItemType { Number, String, Boolean };

inline constexpr std::uint32_t kBooleanKind = 7;
inline constexpr std::uint32_t kStringKind = 8;

inline std::uint32_t GroupOf(std::uint32_t id) { return id >> 24; }
inline std::uint32_t KindOf(std::uint32_t id) { return (id >> 16) & 0xF; }

// The type an id's kind bits stand for.
inline ItemType TypeOfId(std::uint32_t id) {
  if (KindOf(id) == kBooleanKind) return ItemType::Boolean;
  if (KindOf(id) == kStringKind) return ItemType::String;
  return ItemType::Number;
}

struct FirmwareItem {
  std::uint32_t id = 0;
  ItemType type = ItemType::Number;
  std::string name;
  std::int32_t value = 0;
  std::int32_t defaultValue = 0;
  // Number items: value k of the numeric options is (mantissa + k * step) * 10^exponent.
  std::int32_t mantissa = 0;  // signed 24-bit
  std::int32_t exponent = 0;  // signed 8-bit
  std::int32_t step = 0;      // signed 24-bit
  std::int32_t count = 0;     // numeric options
  // Extra texts of a number item (they come before its numeric options), or a string item's
  // options.
  std::vector<std::string> texts;
  std::size_t line = 0;  // index of the item's line in the store text

  // How many option indexes the item accepts as its value.
  std::int32_t OptionCount() const {
    switch (type) {
      case ItemType::Number:
        return count + static_cast<std::int32_t>(texts.size());
      case ItemType::String:
        return static_cast<std::int32_t>(texts.size());
      case ItemType::Boolean:
        return 2;
    }
    return 0;
  }
  bool AcceptsValue(std::int32_t candidate) const {
    return candidate >= 0 && candidate < OptionCount();
  }
};

struct ItemGroup {
  std::uint32_t number = 0;
  std::vector<FirmwareItem> items;
};

}  // namespace noracpi
