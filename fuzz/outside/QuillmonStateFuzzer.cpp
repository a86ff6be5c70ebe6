// The state file parser on any text: accept or refuse cleanly; what it accepts writes back
// to a text that reads as the same state.

#include "SensorState.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto state =
      quillmon::ParseSensorState(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!state) return 0;
  auto again = quillmon::ParseSensorState(quillmon::SerializeSensorState(state.Value()));
  if (!again || !(again.Value() == state.Value())) std::abort();
  return 0;
}
