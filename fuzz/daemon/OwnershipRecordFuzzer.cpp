// The ownership record reader on any text: accept or refuse cleanly; what it accepts writes
// back to the same record.

#include "OwnershipRecord.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto record =
      kelvaned::ParseOwnershipRecord(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!record) return 0;
  auto again = kelvaned::ParseOwnershipRecord(kelvaned::FormatOwnershipRecord(record.Value()));
  if (!again || !(again.Value() == record.Value())) std::abort();
  return 0;
}
