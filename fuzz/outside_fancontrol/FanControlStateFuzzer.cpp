// The state file reader on any text: accept (keeping the lines it can read) or refuse cleanly;
// what it accepts writes back to a text that reads strictly as the same state.

#include "outside/fancontrol/engine/StateFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto reading = fancontrol::ReadState(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!reading) return 0;
  auto again = fancontrol::ParseState(fancontrol::FormatState(reading.Value().state));
  if (!again || !(again.Value() == reading.Value().state)) std::abort();
  return 0;
}
