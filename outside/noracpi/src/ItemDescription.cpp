/*
 * Serialises groups and items into argument lists in the order noracpi.h lays down. The writer
 * records overflow itself, so these functions add everything without checking room.
 */
#include "ItemDescription.h"

namespace noracpi {

// The mantissa is masked to 24 bits and the exponent fills the top byte. For example, mantissa -1
// and exponent -2 give 0xFEFFFFFF.
std::int32_t BaseWord(std::int32_t mantissa, std::int32_t exponent) {
  auto word = (static_cast<std::uint32_t>(mantissa) & 0xFFFFFFu) |
              (static_cast<std::uint32_t>(exponent) << 24);
  return static_cast<std::int32_t>(word);
}

void WriteGroupList(const ItemGroup& group, ArgumentListWriter& writer) {
  for (const FirmwareItem& item : group.items)
    writer.AddInteger(static_cast<std::int32_t>(item.id));
}

void WriteItemDescription(const FirmwareItem& item, ArgumentListWriter& writer) {
  writer.AddInteger(static_cast<std::int32_t>(item.id));
  writer.AddText(item.name);
  writer.AddInteger(item.defaultValue);
  writer.AddInteger(item.value);
  switch (item.type) {
    case ItemType::Number:
      writer.AddInteger(BaseWord(item.mantissa, item.exponent));
      // The step is masked to 24 bits, so -1 is written as 0x00FFFFFF and a reader must
      // sign-extend it.
      writer.AddInteger(
          static_cast<std::int32_t>(static_cast<std::uint32_t>(item.step) & 0xFFFFFFu));
      writer.AddInteger(item.count);
      // The extra-text count is written only when there are texts, so argument 7 is absent when n
      // is 0.
      if (!item.texts.empty()) {
        writer.AddInteger(static_cast<std::int32_t>(item.texts.size()));
        for (const std::string& text : item.texts) writer.AddText(text);
      }
      break;
    case ItemType::String:
      writer.AddInteger(static_cast<std::int32_t>(item.texts.size()));
      for (const std::string& text : item.texts) writer.AddText(text);
      break;
    case ItemType::Boolean:
      break;
  }
}

}  // namespace noracpi
