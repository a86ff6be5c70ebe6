/*
 * Tests ParseDuration, which turns a length such as "1h30m" into seconds. It takes the units s, m,
 * h, d and w, numbers with leading zeros, and several number-unit pairs summed, so "1h30m" is 3600
 * + 1800 = 5400 and "1d12h" is 86400 + 43200 = 129600. Each failure must say why and carry "10m"
 * as an example of good input.
 */
#include "core/support/Duration.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(Duration, ReadsEveryUnitAndJoinedLengths) {
  const std::pair<const char*, long> cases[] = {
      {"0s", 0},      {"90s", 90},     {"10m", 600},      {"2h", 7200},     {"7d", 604800},
      {"1w", 604800}, {"1h30m", 5400}, {"1d12h", 129600}, {"30d", 2592000}, {"007m", 420},
  };
  for (const auto& [text, seconds] : cases) {
    auto length = ParseDuration(text);
    ASSERT_TRUE(length) << text << ": " << length.Error();
    EXPECT_EQ(length.Value().count(), seconds) << text;
  }
}

TEST(Duration, RefusesGarbageSayingWhy) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "empty"},
      {"10", "no unit"},
      {"m", "number is missing"},
      {"-5m", "negative"},
      {"10x", "\"x\" is not a unit"},
      {"10 m", "\" \" is not a unit"},
      {"1.5h", "\".\" is not a unit"},
      {"99999999999999999999d", "hundred years"},
      {"36600d1d", "hundred years"},
      {"10mm", "number is missing"},
  };
  for (const auto& [text, why] : cases) {
    auto length = ParseDuration(text);
    // In "10mm" the first m closes 10, so the second m finds no number before it.
    ASSERT_FALSE(length) << text;
    EXPECT_NE(length.Error().find(why), std::string::npos) << text << ": " << length.Error();
    EXPECT_NE(length.Error().find("10m"), std::string::npos) << "no example in: " << length.Error();
  }
}

}  // namespace
}  // namespace core
