// The ownership record reader on any text: it never fails, and the intact entries it finds write
// back to a sound record with the same entries.

#include "OwnershipRecord.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kelvaned::RecordContents contents =
      kelvaned::ReadOwnershipRecord(std::string_view(reinterpret_cast<const char*>(data), size));
  const kelvaned::RecordContents again =
      kelvaned::ReadOwnershipRecord(kelvaned::FormatOwnershipRecord(contents.intact));
  if (again.Damaged() || !(again.intact == contents.intact)) std::abort();
  return 0;
}
