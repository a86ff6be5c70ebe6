/*
 * Finds the first candidate name that contains a key, ignoring letter case and trailing spaces.
 */
#include "scenes/fancontrol/FanNameMatching.h"

#include <algorithm>
#include <cctype>

namespace {

std::string WithoutTrailingBlanks(const std::string& text) {
  // Only spaces are trimmed; an empty or all-space text becomes empty.
  const auto end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string Lowered(std::string text) {
  // The cast to unsigned char keeps bytes above 127 valid input for std::tolower.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return text;
}

}  // namespace

int FindMatchingName(const std::vector<std::string>& candidates, const std::string& key) {
  const std::string wanted = Lowered(WithoutTrailingBlanks(key));
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    // A plain substring test, so an empty key matches candidate 0.
    if (Lowered(WithoutTrailingBlanks(candidates[i])).find(wanted) != std::string::npos) {
      return static_cast<int>(i);
    }
  }
  return -1;
}
