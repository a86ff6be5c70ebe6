// What `--since` and `for` accept, and the message for what they do not.
#include "core/support/Duration.h"

#include <gtest/gtest.h>

namespace {

TEST(DurationTest, ReadsEachUnitAndRefusesGarbageWithAMessage) {
  struct Case {
    const char* text;
    long long seconds;  // -1: refused
  };
  const Case cases[] = {{"90", 90},     {"90s", 90},
                        {"10m", 600},   {"2h", 7200},
                        {"7d", 604800}, {"", -1},
                        {"m", -1},      {"10x", -1},
                        {"-5m", -1},    {"0s", -1},
                        {"1.5h", -1},   {"10 m", -1},
                        {"4000d", -1},  {"99999999999999999999d", -1},
                        {"10mm", -1}};
  for (const Case& c : cases) {
    auto parsed = core::ParseDuration(c.text);
    if (c.seconds < 0) {
      ASSERT_FALSE(parsed) << c.text;
      EXPECT_NE(parsed.Error().find(c.text), std::string::npos) << parsed.Error();
    } else {
      ASSERT_TRUE(parsed) << c.text << ": " << parsed.Error();
      EXPECT_EQ(parsed.Value().count(), c.seconds) << c.text;
    }
  }
}

}  // namespace
