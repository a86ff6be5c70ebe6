// The daemon's state file reader on any text: accept or refuse cleanly; what it accepts writes
// back to a text that reads as the same state, with nothing skipped.

#include "DaemonState.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parsed =
      kelvaned::ParseDaemonState(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;
  auto again = kelvaned::ParseDaemonState(kelvaned::FormatDaemonState(parsed.Value().state));
  if (!again || !again.Value().skipped.empty() || !(again.Value().state == parsed.Value().state))
    std::abort();
  return 0;
}
