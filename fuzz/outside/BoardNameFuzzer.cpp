// The UTF-8 to code page 437 conversion on any bytes: never more than the limit, never a NUL.

#include "core/support/Cp437.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string converted =
      core::Utf8ToCp437(std::string_view(reinterpret_cast<const char*>(data), size), 511);
  if (converted.size() > 511 || converted.find('\0') != std::string::npos) std::abort();
  return 0;
}
