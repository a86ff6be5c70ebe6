#pragma once
// Reading and writing the item store, the text file that stands in for the firmware.
//
//   # a comment                       (whole lines only)
//   board "VANTARA VKD"               (optional, before the first group)
//   group 4                           (0-255, each once; the items below belong to it)
//   string 0x04080024 "Fan Overtime" value 0 [default 0]
//     option "Disabled"               (one line per option of the string item above)
//   boolean 0x04070025 "Fan Stop" value 1 [default 0]
//   number 0x04010010 "CPU Fan Limit" value 2 [default 0] mantissa 200 exponent 0 step 100 count 5
//     extra "Ignore"                  (extra texts of the number item above, before its numbers)
//
// An item's id must carry its group in bits 24-31 and a kind that fits its type (7 boolean,
// 8 string, anything else number); ids are unique; values and defaults must name an option;
// every description and group list must fit in a 4096-byte buffer.

#include "ItemStore.h"

#include "core/support/Expected.h"

#include <string_view>

namespace noracpi {

inline constexpr std::size_t kCallerBufferSize = 4096;

// Failures name the line: "line 12: ...".
core::Expected<ItemStore> ParseItemStore(std::string_view text);

// The item's line as the store writes it, without indentation.
std::string FormatItemLine(const FirmwareItem& item);

}  // namespace noracpi
