// kelvaned.conf's [history] section: good values taken, each bad one named and left at its
// default, also when it comes through the whole configuration reader.

#include "DaemonOptions.h"
#include "HistorySettings.h"

#include <gtest/gtest.h>

namespace kelvaned {
namespace {

using std::chrono::seconds;

// Each read returns an empty optional when it takes the value; tiers are split on whitespace (two
// spaces are fine) as STEP/SPAN with unit suffixes, so 1w is 7 * 86400 s, and a later "tiers"
// replaces the whole list, an empty one leaving none.
TEST(HistorySettings, ReadsRecentTiersAndEnabled) {
  HistorySettings settings;
  ASSERT_FALSE(ReadHistoryKey("recent", "2h", settings));
  ASSERT_FALSE(ReadHistoryKey("tiers", "1m/30d  1h/1w", settings));
  ASSERT_FALSE(ReadHistoryKey("enabled", "no", settings));
  EXPECT_EQ(settings.recent, seconds(7200));
  ASSERT_EQ(settings.tiers.size(), 2u);
  EXPECT_EQ(settings.tiers[0].step, seconds(60));
  EXPECT_EQ(settings.tiers[0].span, seconds(30 * 86400));
  EXPECT_EQ(settings.tiers[1].step, seconds(3600));
  EXPECT_EQ(settings.tiers[1].span, seconds(7 * 86400));
  EXPECT_FALSE(settings.enabled);
  ASSERT_FALSE(ReadHistoryKey("tiers", "", settings));  // no tiers: memory only
  EXPECT_TRUE(settings.tiers.empty());
}

// Each fault need only contain its reason; 7m is 420 s and 86400 / 420 is not whole, so it is
// refused, as is a zero step, and "1m/3660w" is far past ten years.
TEST(HistorySettings, RefusesBadValuesSayingWhy) {
  const struct {
    const char* key;
    const char* value;
    const char* why;
  } cases[] = {
      {"recent", "forever", "is not a duration"},
      {"recent", "2d", "a day at most"},
      {"tiers", "1m", "is not STEP/SPAN"},
      {"tiers", "7m/30d", "does not divide a day"},
      {"tiers", "0s/1d", "does not divide a day"},
      {"tiers", "1h/10m", "must be one step to ten years"},
      {"tiers", "1m/20y", "is not a duration"},
      {"tiers", "1m/3660w", "must be one step to ten years"},
      {"tiers", "1h/52w 1m/30d", "is not coarser than the one before"},
      {"tiers", "1m/x", "is not a duration"},
      {"enabled", "maybe", "yes or no"},
      {"keep", "1d", "unknown option"},
  };
  for (const auto& kase : cases) {
    HistorySettings settings;
    auto fault = ReadHistoryKey(kase.key, kase.value, settings);
    ASSERT_TRUE(fault) << kase.key << " = " << kase.value;
    EXPECT_NE(fault->find(kase.why), std::string::npos) << *fault;
    EXPECT_EQ(settings.recent, HistorySettings{}.recent) << kase.value;
    // A refused value leaves a fresh settings as it was, so the default single tier is still
    // there.
    EXPECT_EQ(settings.tiers.size(), 1u) << kase.value;
    EXPECT_TRUE(settings.enabled);
  }
}

TEST(HistorySettings, ComeFromTheConfigurationWithTheirLine) {
  DaemonOptions options;
  const std::vector<std::string> faults =
      ReadConfiguration("[daemon]\ntick-ms = 500\n[History]\nrecent = 10m\ntiers = 1m\n", options);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("line 5: [History] tiers: \"1m\" is not STEP/SPAN"), std::string::npos)
      << faults[0];
  EXPECT_EQ(options.history.recent, seconds(600));
  EXPECT_EQ(options.history.tiers.size(), 1u);
}

}  // namespace
}  // namespace kelvaned
