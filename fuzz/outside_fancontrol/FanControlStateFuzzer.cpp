// The state file parser on any text: accept or refuse cleanly; what it accepts writes back to
// a text that reads as the same state.

#include "StateFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto state = fancontrol::ParseState(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!state) return 0;
  auto again = fancontrol::ParseState(fancontrol::FormatState(state.Value()));
  if (!again || !(again.Value() == state.Value())) std::abort();
  return 0;
}
