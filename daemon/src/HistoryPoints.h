#pragma once
// What history hands out: points of (time, min, avg, max) at a fixed step, and the one way a
// long run of them is merged into fewer for a graph that cannot show them all.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvaned {

struct HistoryPoint {
  std::uint64_t time = 0;  // unix seconds of the point's start
  double min = 0;
  double avg = 0;
  double max = 0;
};

struct HistoryAnswer {
  std::uint32_t stepSeconds = 0;
  std::vector<HistoryPoint> points;  // ordered by time, one per time at most
};

// One tier: points `step` apart, kept for `span`.
struct HistoryTier {
  std::chrono::seconds step;
  std::chrono::seconds span;
};

// At most `maxPoints` points (at least 1), each merged from whole steps of a multiple of the
// answer's step: the min of mins, the max of maxes and the mean of the averages.
HistoryAnswer MergeToAtMost(HistoryAnswer answer, std::size_t maxPoints);

// Sorted by time; of points with the same time the later one in `points` stays (after a clock
// jumped back, the newer reading of that moment).
void OrderByTime(std::vector<HistoryPoint>& points);

}  // namespace kelvaned
