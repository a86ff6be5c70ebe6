/*
 * Shrinks an ordered run of points to a graph's budget by merging them into groups aligned to
 * multiples of a wider step, and puts points in time order with one per time. MergeToAtMost needs
 * that order, because it starts a new group whenever a point's aligned start differs from the last
 * group's.
 */
#include "HistoryPoints.h"

#include <algorithm>

namespace kelvaned {

HistoryAnswer MergeToAtMost(HistoryAnswer answer, std::size_t maxPoints) {
  maxPoints = std::max<std::size_t>(maxPoints, 1);
  const std::uint64_t step = std::max<std::uint32_t>(answer.stepSeconds, 1);
  std::uint64_t factor = (answer.points.size() + maxPoints - 1) / maxPoints;
  // Grouping by whole multiples of the step may land one group more than the division says.
  while (answer.points.size() > maxPoints) {
    const std::uint64_t width = step * factor;
    std::vector<HistoryPoint> merged;
    std::size_t count = 0;
    for (const HistoryPoint& point : answer.points) {
      // Groups are aligned from time 0, not from the first point. For example, 10 points at
      // 60..600 with at most 5 gives width 120 and six groups (60 alone, 600 alone), so the loop
      // retries with width 180 and gets four.
      const std::uint64_t start = point.time / width * width;
      if (merged.empty() || merged.back().time != start) {
        if (!merged.empty()) merged.back().avg /= static_cast<double>(count);
        merged.push_back({start, point.min, 0, point.max});
        count = 0;
      }
      HistoryPoint& group = merged.back();
      group.min = std::min(group.min, point.min);
      group.max = std::max(group.max, point.max);
      group.avg += point.avg;
      ++count;
    }
    if (!merged.empty()) merged.back().avg /= static_cast<double>(count);
    if (merged.size() <= maxPoints) {
      answer.points = std::move(merged);
      answer.stepSeconds = static_cast<std::uint32_t>(width);
      break;
    }
    ++factor;
  }
  return answer;
}

void OrderByTime(std::vector<HistoryPoint>& points) {
  // The stable sort keeps equal times in input order, so the last one assigned stays: times 5, 3,
  // 5 give 3 and the second 5.
  std::stable_sort(points.begin(), points.end(),
                   [](const HistoryPoint& a, const HistoryPoint& b) { return a.time < b.time; });
  std::vector<HistoryPoint> kept;
  kept.reserve(points.size());
  for (const HistoryPoint& point : points) {
    if (!kept.empty() && kept.back().time == point.time)
      kept.back() = point;
    else
      kept.push_back(point);
  }
  points = std::move(kept);
}

}  // namespace kelvaned
