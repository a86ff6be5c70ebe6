#include "core/support/Duration.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace core {

Expected<std::chrono::seconds> ParseDuration(std::string_view text) {
  const std::string shown(text);
  const auto garbage = [&shown] {
    return Failure{"\"" + shown + "\" is not a duration (a number and s, m, h or d, e.g. 10m)"};
  };
  if (text.empty()) return garbage();
  std::int64_t unit = 1;
  if (const char last = text.back(); last < '0' || last > '9') {
    if (last == 'm')
      unit = 60;
    else if (last == 'h')
      unit = 3600;
    else if (last == 'd')
      unit = 86400;
    else if (last != 's')
      return garbage();
    text.remove_suffix(1);
  }
  std::int64_t count = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return garbage();
  constexpr std::int64_t kTenYears = 10LL * 366 * 86400;
  if (count <= 0) return Failure{"\"" + shown + "\" is no length of time; give more than 0"};
  if (count > kTenYears / unit) return Failure{"\"" + shown + "\" is longer than ten years"};
  return std::chrono::seconds(count * unit);
}

}  // namespace core
