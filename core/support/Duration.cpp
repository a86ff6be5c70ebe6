/*
 * Parses lengths of time such as "1h30m". The parser reads a run of digits and then one unit
 * letter, repeating until the end of the text. It adds up the seconds and refuses the input with a
 * message for any sign, missing number, missing unit, unknown unit or total past the limit.
 */
#include "core/support/Duration.h"

#include <cstdint>
#include <string>

namespace core {
namespace {

// 3,162,240,000 seconds. Keeping each number this small means that number * unit, at most about
// 1.9e15, cannot overflow int64.
constexpr std::int64_t kLongestSeconds = 100LL * 366 * 24 * 3600;

// Seconds in one of the unit letter, 0 for none.
std::int64_t SecondsPerUnit(char unit) {
  switch (unit) {
    case 's':
      return 1;
    case 'm':
      return 60;
    case 'h':
      return 3600;
    case 'd':
      return 24 * 3600;
    case 'w':
      return 7 * 24 * 3600;
    default:
      return 0;
  }
}

Failure Refuse(std::string_view text, const std::string& why) {
  return Failure{"\"" + std::string(text) + "\" is not a duration: " + why +
                 " (say e.g. 90s, 10m, 2h, 7d or 1h30m)"};
}

}  // namespace

Expected<std::chrono::seconds> ParseDuration(std::string_view text) {
  if (text.empty()) return Refuse(text, "it is empty");
  std::int64_t total = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] < '0' || text[at] > '9') {
      if (text[at] == '-') return Refuse(text, "it is negative");
      return Refuse(text, "a number is missing before \"" + std::string(text.substr(at)) + "\"");
    }
    std::int64_t number = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      number = number * 10 + (text[at] - '0');
      // Checked at each digit, so a long run of digits is refused before it can overflow.
      if (number > kLongestSeconds) return Refuse(text, "it is longer than a hundred years");
      ++at;
    }
    if (at == text.size()) return Refuse(text, "the number has no unit (s, m, h, d or w)");
    const std::int64_t unit = SecondsPerUnit(text[at]);
    if (unit == 0) return Refuse(text, "\"" + std::string(1, text[at]) + "\" is not a unit");
    total += number * unit;
    // "1h30m" adds 1 * 3600 and 30 * 60, giving 5400 seconds.
    if (total > kLongestSeconds) return Refuse(text, "it is longer than a hundred years");
    ++at;
  }
  return std::chrono::seconds(total);
}

}  // namespace core
