/*
 * Keeps each tick's readings in two forms: a ring of recent values per series beside one shared
 * ring of wall seconds, and per tier an open min/sum/max/count bucket that moves to closed_ once
 * the wall time leaves its step, for TakeClosed to hand out. Record drives it in order: it notes a
 * set clock, forgets recent points a backward jump left ahead, closes buckets, then adds readings
 * and writes the ring slot.
 */
#include "HistoryRecorder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvaned {
namespace {

constexpr float kNoReading = std::numeric_limits<float>::quiet_NaN();
// A wall clock that differs from the monotonic one by more than this has been set.
constexpr std::int64_t kJumpMilliseconds = 2000;

std::uint64_t BucketStart(std::uint64_t wallSeconds, const HistoryTier& tier) {
  const auto step = static_cast<std::uint64_t>(std::max<std::int64_t>(tier.step.count(), 1));
  return wallSeconds / step * step;
}

}  // namespace

HistoryRecorder::HistoryRecorder(HistorySettings settings, std::chrono::milliseconds tick)
    : settings_(std::move(settings)),
      interval_(std::max(tick, std::chrono::milliseconds(1000))),
      capacity_(static_cast<std::size_t>(
          std::chrono::duration_cast<std::chrono::milliseconds>(settings_.recent).count() /
              interval_.count() +
          1)),
      openBucketStart_(settings_.tiers.size(), 0) {
  times_.reserve(capacity_);
}

HistoryRecorder::Series& HistoryRecorder::SeriesFor(std::string_view name) {
  auto found = series_.find(name);
  if (found != series_.end()) return found->second;
  // A new series gets NaN for every slot already held, which keeps recent parallel to times_.
  Series& series = series_[std::string(name)];
  series.recent.assign(times_.size(), kNoReading);
  series.recent.reserve(capacity_);
  series.buckets.resize(settings_.tiers.size());
  return series;
}

std::optional<ClockJump> HistoryRecorder::Record(std::int64_t monotonic, std::int64_t wall,
                                                 const std::vector<HistorySample>& samples) {
  std::optional<ClockJump> jump;
  // Compares this tick's wall-minus-monotonic offset with the last tick's. Offsets of 500 then
  // 3000 ms differ by 2500, which is over the limit, so the jump runs from the expected wall time
  // to the one read.
  if (wallMinusMonotonic_ && std::abs(wall - monotonic - *wallMinusMonotonic_) > kJumpMilliseconds)
    jump = ClockJump{monotonic + *wallMinusMonotonic_, wall};
  wallMinusMonotonic_ = wall - monotonic;
  const auto wallSeconds = static_cast<std::uint64_t>(std::max<std::int64_t>(wall, 0) / 1000);
  if (jump && jump->toMilliseconds < jump->fromMilliseconds) ForgetAfter(wallSeconds);
  CloseBucketsBefore(wallSeconds);

  for (std::size_t tier = 0; tier < settings_.tiers.size(); ++tier)
    openBucketStart_[tier] = BucketStart(wallSeconds, settings_.tiers[tier]);
  for (const HistorySample& sample : samples) {
    // The series is made before the value check, so a series that never read is still known and
    // has ring slots.
    Series& series = SeriesFor(sample.series);
    if (!sample.value || !std::isfinite(*sample.value)) continue;
    const double value = *sample.value;
    // Each tier adds the raw reading, so a coarse bucket's avg is the mean of ticks, not of finer
    // buckets.
    for (Bucket& bucket : series.buckets) {
      bucket.min = bucket.count ? std::min(bucket.min, value) : value;
      bucket.max = bucket.count ? std::max(bucket.max, value) : value;
      bucket.sum += value;
      ++bucket.count;
    }
  }

  const bool recentDue =
      !lastRecentMonotonic_ || jump || monotonic - *lastRecentMonotonic_ >= interval_.count() - 50;
  if (!recentDue || capacity_ == 0) return jump;
  lastRecentMonotonic_ = monotonic;
  const bool growing = times_.size() < capacity_;
  if (growing)
    times_.push_back(wallSeconds);
  else
    times_[next_] = wallSeconds;
  // NaN goes in first, so a series that did not read this tick keeps nothing from the slot's
  // previous round.
  for (auto& [name, series] : series_) {
    if (growing)
      series.recent.push_back(kNoReading);
    else
      series.recent[next_] = kNoReading;
  }
  for (const HistorySample& sample : samples)
    if (sample.value && std::isfinite(*sample.value))
      SeriesFor(sample.series).recent[next_] = static_cast<float>(*sample.value);
  next_ = (next_ + 1) % capacity_;
  held_ = std::min(held_ + 1, capacity_);
  return jump;
}

void HistoryRecorder::CloseBucketsBefore(std::uint64_t wallSeconds) {
  for (std::size_t tier = 0; tier < settings_.tiers.size(); ++tier) {
    const std::uint64_t start = openBucketStart_[tier];
    if (BucketStart(wallSeconds, settings_.tiers[tier]) == start) continue;
    ClosedBuckets closed{tier, start, {}};
    for (auto& [name, series] : series_) {
      Bucket& bucket = series.buckets[tier];
      // Series without readings are left out; on the first call series_ is still empty, so the
      // zero starts close nothing.
      if (bucket.count == 0) continue;
      closed.buckets.push_back({name, static_cast<float>(bucket.min),
                                static_cast<float>(bucket.sum / bucket.count),
                                static_cast<float>(bucket.max)});
      bucket = Bucket{};
    }
    if (!closed.buckets.empty()) closed_.push_back(std::move(closed));
  }
}

void HistoryRecorder::ForgetAfter(std::uint64_t wallSeconds) {
  for (std::size_t i = 0; i < times_.size(); ++i) {
    if (times_[i] <= wallSeconds) continue;
    // Time 0 marks the slot empty for Recent and RecentFrom.
    times_[i] = 0;
    for (auto& [name, series] : series_) series.recent[i] = kNoReading;
  }
}

std::vector<ClosedBuckets> HistoryRecorder::TakeClosed() {
  std::vector<ClosedBuckets> taken;
  taken.swap(closed_);
  return taken;
}

HistoryAnswer HistoryRecorder::Recent(const std::string& name, std::uint64_t since,
                                      std::uint64_t until) const {
  HistoryAnswer answer{RecentStepSeconds(), {}};
  auto found = series_.find(name);
  if (found == series_.end()) return answer;
  const Series& series = found->second;
  // Oldest first: once the ring is full the oldest is where the next point goes.
  const std::size_t first = times_.size() < capacity_ ? 0 : next_;
  for (std::size_t n = 0; n < times_.size(); ++n) {
    const std::size_t i = (first + n) % times_.size();
    const float value = series.recent[i];
    if (times_[i] < since || times_[i] > until || times_[i] == 0 || std::isnan(value)) continue;
    answer.points.push_back({times_[i], value, value, value});
  }
  // After a backward jump, ring order is no longer time order, so this sorts and keeps the newer
  // of two points in one second.
  OrderByTime(answer.points);
  return answer;
}

std::optional<std::uint64_t> HistoryRecorder::RecentFrom() const {
  std::optional<std::uint64_t> oldest;
  for (std::uint64_t time : times_)
    if (time != 0 && (!oldest || time < *oldest)) oldest = time;
  return oldest;
}

}  // namespace kelvaned
