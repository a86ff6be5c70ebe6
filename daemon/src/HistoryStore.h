#pragma once
// The daemon's history: the recorder in memory and, when the history folder may be used, its
// tiers on disk. It answers a graph's question from the finest tier that reaches back far enough.
// A disk that refuses a write (full, say) is named once in the log; the recent span stays in
// memory and writing starts again once the disk takes blocks again.

#include "HistoryFiles.h"
#include "HistoryRecorder.h"
#include "core/support/Expected.h"

#include <filesystem>
#include <memory>

namespace kelvaned {

class HistoryStore {
 public:
  // The most points one answer holds; a larger ask gets this many.
  static constexpr std::uint32_t kMostPoints = 10000;

  // `folder` is the history folder under the state folder; empty: memory only.
  HistoryStore(HistorySettings settings, std::chrono::milliseconds tick,
               const std::filesystem::path& folder, std::uint64_t now, HistoryFiles::LogLine log);

  // One tick's readings (see HistoryRecorder::Record); writes the buckets that closed.
  std::optional<ClockJump> Record(std::int64_t monotonic, std::int64_t wall,
                                  const std::vector<HistorySample>& samples);
  // Up to `maxPoints` points of `series` from `since` to `until` (unix s; `until` 0: `now`), or
  // why there are none.
  core::Expected<HistoryAnswer> Answer(const std::string& series, std::uint64_t since,
                                       std::uint64_t until, std::uint32_t maxPoints,
                                       std::uint64_t now) const;
  bool OnDisk() const { return files_ != nullptr; }

 private:
  HistoryRecorder recorder_;
  std::unique_ptr<HistoryFiles> files_;
  HistoryFiles::LogLine log_;
  bool writeFailing_ = false;
};

}  // namespace kelvaned
