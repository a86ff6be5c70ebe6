#pragma once
// History in memory: every series' reading at each tick for the recent span (a ring per series,
// one shared ring of times), and each coarser tier's open bucket (min, sum, max, count) that is
// handed out, closed, when the wall clock passes its step. It reads no clock and touches no file:
// the daemon gives it the tick's times and stores what it hands out (HistoryFiles).
//
// A series is a sensor's identity (its value) or a control's identity (its duty in percent).
// A series that stops reading keeps its past; readings are taken at most once a second.

#include "HistoryPoints.h"
#include "HistorySettings.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaned {

// One tick's reading of one series; none when it did not read.
struct HistorySample {
  std::string_view series;
  std::optional<double> value;
};

// A tier's buckets that closed together: every series that read during them.
struct ClosedBuckets {
  std::size_t tier = 0;  // index into HistorySettings::tiers
  std::uint64_t start = 0;
  struct Bucket {
    std::string series;
    float min = 0;
    float avg = 0;
    float max = 0;
  };
  std::vector<Bucket> buckets;
};

// The wall clock moved by more than the monotonic clock says it could.
struct ClockJump {
  std::int64_t fromMilliseconds = 0;  // the wall time the monotonic clock expected
  std::int64_t toMilliseconds = 0;    // the wall time read
};

class HistoryRecorder {
 public:
  HistoryRecorder(HistorySettings settings, std::chrono::milliseconds tick);

  // One tick's readings at the monotonic time `monotonic` and the wall time `wall` (both in
  // milliseconds). The clock jump, when the wall clock moved otherwise than the monotonic one.
  std::optional<ClockJump> Record(std::int64_t monotonic, std::int64_t wall,
                                  const std::vector<HistorySample>& samples);
  // The buckets closed since the last call, oldest first.
  std::vector<ClosedBuckets> TakeClosed();

  bool Knows(const std::string& series) const { return series_.count(series) != 0; }
  // The recent points of `series` from `since` to `until` (unix seconds, both included).
  HistoryAnswer Recent(const std::string& series, std::uint64_t since, std::uint64_t until) const;
  // The time of the oldest recent point held (of any series); none before the first.
  std::optional<std::uint64_t> RecentFrom() const;
  const HistorySettings& Settings() const { return settings_; }
  std::uint32_t RecentStepSeconds() const {
    return static_cast<std::uint32_t>(interval_.count() / 1000);
  }

 private:
  struct Bucket {
    double min = 0;
    double sum = 0;
    double max = 0;
    std::uint32_t count = 0;
  };
  struct Series {
    std::vector<float> recent;    // parallel to times_; NaN where it did not read
    std::vector<Bucket> buckets;  // the open bucket of each tier
  };

  Series& SeriesFor(std::string_view name);
  void CloseBucketsBefore(std::uint64_t wallSeconds);
  // Forgets recent points stamped after `wallSeconds` (the clock went back past them).
  void ForgetAfter(std::uint64_t wallSeconds);

  const HistorySettings settings_;
  const std::chrono::milliseconds interval_;  // between recent points: the tick, 1 s at least
  std::map<std::string, Series, std::less<>> series_;
  std::vector<std::uint64_t> times_;  // ring of unix seconds; capacity_ long once full
  std::size_t capacity_ = 0;
  std::size_t next_ = 0;  // where the next recent point goes
  std::size_t held_ = 0;
  std::optional<std::int64_t> lastRecentMonotonic_;
  std::optional<std::int64_t> wallMinusMonotonic_;
  std::vector<std::uint64_t> openBucketStart_;  // per tier
  std::vector<ClosedBuckets> closed_;
};

}  // namespace kelvaned
