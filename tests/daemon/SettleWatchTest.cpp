// When a fan's speed counts as settled after a change of duty.
#include "SettleWatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kelvaned {
namespace {

using std::chrono::milliseconds;

// Feeds `rpm(t)` every 100 ms from a step at 0, reading a new value only every `cadence`; the
// first moment it counts as settled (none within 10 s).
std::optional<milliseconds> SettledAt(const std::function<double(double seconds)>& rpm,
                                      milliseconds cadence = milliseconds(100)) {
  SettleWatch watch;
  watch.Restart(milliseconds(0));
  double shown = rpm(0);
  for (milliseconds now{100}; now <= milliseconds(10000); now += milliseconds(100)) {
    if (now.count() % cadence.count() == 0) shown = rpm(now.count() / 1000.0);
    watch.Add(now, {{"fan", shown}});
    if (watch.Settled("fan", now)) return now;
  }
  return std::nullopt;
}

TEST(SettleWatchTest, ASpeedSettlesOnceItStopsChangingAndNeverBeforeAWholeWindow) {
  // Nothing moves: settled as soon as the window is full.
  EXPECT_EQ(SettledAt([](double) { return 1200.0; }), milliseconds(1500));
  // Its jitter (a percent either way) is no change.
  EXPECT_EQ(SettledAt([](double t) { return 1200.0 * (1 + 0.01 * std::sin(t * 17)); }),
            milliseconds(1500));
  // On its way from 1800 to 900 rpm with a one-second lag: settled once within a few percent.
  const auto falling = [](double t) { return 900 + 900 * std::exp(-t); };
  const auto settled = SettledAt(falling);
  ASSERT_TRUE(settled);
  EXPECT_GT(*settled, milliseconds(2000));
  EXPECT_NEAR(falling(settled->count() / 1000.0), 900, 0.05 * 900);
  // A tach swinging by a fifth around a steady mean never settles.
  EXPECT_FALSE(SettledAt([](double t) { return 1000 + 200 * std::sin(t * 6.28); }));
}

TEST(SettleWatchTest, ATachThatReadsOnceASecondGetsAWindowWithFreshReadings) {
  const auto falling = [](double t) { return 900 + 900 * std::exp(-t); };
  const auto settled = SettledAt(falling, milliseconds(1000));
  ASSERT_TRUE(settled);
  EXPECT_NEAR(falling(settled->count() / 1000.0), 900, 0.05 * 900);
  EXPECT_GT(*settled, milliseconds(2500));
}

TEST(SettleWatchTest, TheSpeedBeforeAStepNeverCountsForTheNextAndCadenceIsLearnt) {
  SettleWatch watch;
  watch.Restart(milliseconds(0));
  for (milliseconds now{100}; now <= milliseconds(3000); now += milliseconds(100))
    watch.Add(now, {{"fan", 800.0 + 10 * (now.count() / 1000)}});
  EXPECT_EQ(watch.UpdateInterval("fan"), milliseconds(1000));
  EXPECT_TRUE(watch.Settled("fan", milliseconds(3000)));
  watch.Restart(milliseconds(3000));
  EXPECT_FALSE(watch.Settled("fan", milliseconds(3000)));
  EXPECT_FALSE(watch.Latest("fan"));
  EXPECT_TRUE(watch.Reading().empty());
}

}  // namespace
}  // namespace kelvaned
