#pragma once
// Groups and items as argument lists (layout in noracpi.h).

#include "ArgumentList.h"
#include "FirmwareItem.h"

namespace noracpi {

// One integer argument per item: its id.
void WriteGroupList(const ItemGroup& group, ArgumentListWriter& writer);

// id, name, default value, value, then the fields of the item's type.
void WriteItemDescription(const FirmwareItem& item, ArgumentListWriter& writer);

// The 32-bit base word of a number item: mantissa in bits 0-23, exponent in bits 24-31.
std::int32_t BaseWord(std::int32_t mantissa, std::int32_t exponent);

}  // namespace noracpi
