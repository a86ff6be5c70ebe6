// The configuration reader on any text: every option ends within its allowed range.

#include "DaemonOptions.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kelvaned::DaemonOptions options;
  kelvaned::ReadConfiguration(std::string_view(reinterpret_cast<const char*>(data), size), options);
  // Whatever the text, even empty, the result must keep a known backend name, a tick count between
  // 10 and 60000, and for each control a positive ramp, a start duty of 0..255 and a non-negative
  // hysteresis. Any breach aborts so the fuzzer reports it.
  if (options.backend != "hwmon" && options.backend != "sim") std::abort();
  if (options.tick.count() < 10 || options.tick.count() > 60000) std::abort();
  for (const auto& [identity, tuning] : options.perControl)
    if (tuning.rampPerSecond <= 0 || tuning.startDuty < 0 || tuning.startDuty > 255 ||
        tuning.hysteresis < 0)
      std::abort();
  return 0;
}
