// History in memory on a test clock: the recent ring, the tiers' buckets and their arithmetic,
// the merge to fewer points, series that come and go, and a wall clock that is set.

#include "HistoryRecorder.h"

#include <gtest/gtest.h>

namespace kelvaned {
namespace {

using std::chrono::seconds;

// A daemon's clocks: the monotonic one from 0, the wall clock from a fixed unix time.
struct TestClock {
  std::int64_t monotonic = 0;
  std::int64_t wall = 1'700'000'000'000;  // a whole minute (1700000000 = 28333333 * 60 + 20)
};

constexpr std::uint64_t kStart = 1'700'000'000;

HistorySettings Tiers(seconds recent, std::vector<HistoryTier> tiers) {
  HistorySettings settings;
  settings.recent = recent;
  settings.tiers = std::move(tiers);
  return settings;
}

TEST(HistoryRecorder, TiersCloseBucketsWithTheirMinAverageAndMax) {
  // Readings one a second; each row is a tier and the buckets it must have closed.
  struct Row {
    HistoryTier tier;
    std::vector<std::pair<std::uint64_t, std::array<float, 3>>> closed;  // start, min avg max
  };
  // Values 0, 1, 2, ... 149 at kStart + 0 .. kStart + 149; kStart is 20 s past a whole minute.
  const std::vector<Row> rows = {
      {{seconds(60), seconds(86400)},
       {{kStart - 20, {0, 19.5f, 39}}, {kStart + 40, {40, 69.5f, 99}}}},
      {{seconds(10), seconds(86400)},
       {{kStart, {0, 4.5f, 9}}, {kStart + 10, {10, 14.5f, 19}}}},  // first two of 14
      {{seconds(3600), seconds(86400)}, {}},                       // still open
  };
  std::vector<HistoryTier> tiers;
  for (const Row& row : rows) tiers.push_back(row.tier);
  HistoryRecorder recorder(Tiers(seconds(3600), tiers), std::chrono::milliseconds(1000));
  TestClock clock;
  std::vector<ClosedBuckets> closed;
  for (int second = 0; second < 150; ++second) {
    recorder.Record(clock.monotonic, clock.wall, {{"k10temp/temp1", double(second)}});
    for (ClosedBuckets& taken : recorder.TakeClosed()) closed.push_back(std::move(taken));
    clock.monotonic += 1000;
    clock.wall += 1000;
  }
  for (std::size_t tier = 0; tier < rows.size(); ++tier) {
    std::vector<ClosedBuckets> ofTier;
    for (const ClosedBuckets& buckets : closed)
      if (buckets.tier == tier) ofTier.push_back(buckets);
    if (rows[tier].closed.empty()) {
      EXPECT_TRUE(ofTier.empty()) << "tier " << tier;
    }
    for (std::size_t i = 0; i < rows[tier].closed.size(); ++i) {
      ASSERT_LT(i, ofTier.size()) << "tier " << tier;
      const auto& [start, figures] = rows[tier].closed[i];
      ASSERT_EQ(ofTier[i].buckets.size(), 1u);
      const ClosedBuckets::Bucket& bucket = ofTier[i].buckets[0];
      EXPECT_EQ(ofTier[i].start, start) << "tier " << tier << " bucket " << i;
      EXPECT_EQ(bucket.series, "k10temp/temp1");
      EXPECT_FLOAT_EQ(bucket.min, figures[0]) << "tier " << tier << " bucket " << i;
      EXPECT_FLOAT_EQ(bucket.avg, figures[1]) << "tier " << tier << " bucket " << i;
      EXPECT_FLOAT_EQ(bucket.max, figures[2]) << "tier " << tier << " bucket " << i;
    }
  }
  EXPECT_EQ(closed.size(), 2u + 14u);
}

TEST(HistoryRecorder, RecentRingKeepsItsSpanAndSeriesThatComeAndGo) {
  HistoryRecorder recorder(Tiers(seconds(10), {}), std::chrono::milliseconds(500));
  TestClock clock;
  // Half-second ticks: one recent point a second. "fan" reads for the first 5 s only, "pump"
  // appears after 8 s; a failed reading leaves a gap.
  for (int tick = 0; tick < 40; ++tick) {
    const int second = tick / 2;
    std::vector<HistorySample> samples = {
        {"cpu", second == 15 ? std::nullopt : std::optional<double>(second)}};
    if (second < 5) samples.push_back({"fan", 1000.0 + second});
    if (second >= 8) samples.push_back({"pump", 2000.0 + second});
    recorder.Record(clock.monotonic, clock.wall, samples);
    clock.monotonic += 500;
    clock.wall += 500;
  }
  EXPECT_EQ(recorder.RecentStepSeconds(), 1u);
  const HistoryAnswer cpu = recorder.Recent("cpu", 0, UINT64_MAX);
  ASSERT_EQ(cpu.points.size(), 10u);  // 11 seconds held (9..19), one of them unread
  EXPECT_EQ(cpu.points.front().time, kStart + 9);
  EXPECT_EQ(cpu.points.back().time, kStart + 19);
  EXPECT_EQ(cpu.points.back().avg, 19);
  EXPECT_EQ(recorder.RecentFrom(), kStart + 9);
  EXPECT_TRUE(recorder.Recent("fan", 0, UINT64_MAX).points.empty());  // its past is older
  EXPECT_TRUE(recorder.Knows("fan"));
  EXPECT_EQ(recorder.Recent("pump", kStart + 12, kStart + 14).points.size(), 3u);
  EXPECT_FALSE(recorder.Knows("nothing"));
}

TEST(HistoryRecorder, WallClockSetBackOrForwardIsAJumpAndPointsStayOrdered) {
  HistoryRecorder recorder(Tiers(seconds(3600), {{seconds(60), seconds(86400)}}),
                           std::chrono::milliseconds(1000));
  TestClock clock;
  auto tick = [&](double value) {
    auto jump = recorder.Record(clock.monotonic, clock.wall, {{"cpu", value}});
    clock.monotonic += 1000;
    clock.wall += 1000;
    return jump;
  };
  for (int second = 0; second < 30; ++second) EXPECT_FALSE(tick(40)) << second;
  clock.wall -= 20'000;  // set back 20 s: the last 20 s are read again
  auto back = tick(50);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->fromMilliseconds - back->toMilliseconds, 20'000);
  for (int second = 1; second < 25; ++second) EXPECT_FALSE(tick(50));
  clock.wall += 3'600'000;  // forward an hour
  EXPECT_TRUE(tick(60));
  const HistoryAnswer cpu = recorder.Recent("cpu", 0, UINT64_MAX);
  for (std::size_t i = 1; i < cpu.points.size(); ++i)
    ASSERT_LT(cpu.points[i - 1].time, cpu.points[i].time) << i;
  EXPECT_EQ(cpu.points.back().avg, 60);
  EXPECT_EQ(cpu.points[9].avg, 40);   // kStart + 9, before the jump back
  EXPECT_EQ(cpu.points[10].avg, 50);  // kStart + 10, read again after it
}

TEST(HistoryPoints, MergeToAtMostKeepsTheEnvelopeAndTheMean) {
  HistoryAnswer answer{60, {}};
  for (std::uint64_t minute = 0; minute < 43200; ++minute)  // 30 days of minutes
    answer.points.push_back(
        {minute * 60, double(minute % 7), double(minute % 7) + 0.5, double(minute % 7) + 1});
  const struct {
    std::size_t maxPoints;
    std::uint32_t step;
    std::size_t points;
    double firstMax;  // the largest of the first group's maxes
  } cases[] = {{43200, 60, 43200, 1},
               {10000, 300, 8640, 5},
               {720, 3600, 720, 7},
               {1, 43200 * 60, 1, 7},
               {0, 43200 * 60, 1, 7}};
  for (const auto& expected : cases) {
    const HistoryAnswer merged = MergeToAtMost(answer, expected.maxPoints);
    EXPECT_EQ(merged.stepSeconds, expected.step) << expected.maxPoints;
    ASSERT_EQ(merged.points.size(), expected.points) << expected.maxPoints;
    EXPECT_EQ(merged.points[0].min, 0);
    EXPECT_EQ(merged.points[0].max, expected.firstMax);
  }
  const HistoryAnswer hourly = MergeToAtMost(answer, 720);
  double mean = 0;
  for (int minute = 0; minute < 60; ++minute) mean += minute % 7 + 0.5;
  EXPECT_DOUBLE_EQ(hourly.points[0].avg, mean / 60);
}

}  // namespace
}  // namespace kelvaned
