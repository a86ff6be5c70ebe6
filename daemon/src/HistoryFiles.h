#pragma once
// History on disk: for each tier, one append-only file per UTC day in the history folder
// ("60s-2026-12-14"), each a run of blocks, one block per closed bucket of every series:
//
//   "KHB1"  u32 payload length  u64 FNV-1a of the payload        (16 bytes, host byte order)
//   payload: u64 start (unix s)  u32 step (s)  u32 count  count x {u64 FNV-1a of the series
//            name, f32 min, f32 avg, f32 max}
//
// A block is written whole and synced once a bucket closes (once a minute for the minute tier),
// so a crash loses the open bucket at most. Files are checked once when opened: a block that
// fails its checksum, a foreign run of bytes and a cut-short end are named in the log and
// skipped, the blocks around them stay readable. Files past their tier's span are deleted.

#include "HistoryRecorder.h"
#include "core/support/Expected.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kelvaned {

class HistoryFiles {
 public:
  using LogLine = std::function<void(const std::string&)>;

  // Uses `folder` (made when missing): refused when it is a symbolic link, not a folder, not
  // owned by this process's user, or writable by others.
  static core::Expected<std::unique_ptr<HistoryFiles>> Open(const std::filesystem::path& folder,
                                                            std::vector<HistoryTier> tiers,
                                                            LogLine log);
  ~HistoryFiles();
  HistoryFiles(const HistoryFiles&) = delete;
  HistoryFiles& operator=(const HistoryFiles&) = delete;

  // Deletes the files past their span and checks the rest, naming damaged blocks in the log.
  void Load(std::uint64_t now);
  // Appends the buckets as one block of their tier's file of that day.
  core::Status Append(const ClosedBuckets& closed);
  // The points of `series` in `tier` starting from `since` to `until` (unix s), ordered.
  std::vector<HistoryPoint> Read(std::size_t tier, const std::string& series, std::uint64_t since,
                                 std::uint64_t until) const;
  // Whether any block held names the series.
  bool Knows(const std::string& series) const;
  // The start of the oldest block held in `tier`.
  std::optional<std::uint64_t> OldestIn(std::size_t tier) const;
  const std::filesystem::path& Folder() const { return folder_; }

 private:
  struct DayFile {
    std::string name;
    std::vector<std::uint64_t> blocks;  // offsets of the blocks that passed their checksum
    std::uint64_t size = 0;
  };
  using Days = std::map<std::uint64_t, DayFile>;  // by the day's start (unix s)

  HistoryFiles(std::filesystem::path folder, int folderDescriptor, std::vector<HistoryTier> tiers,
               LogLine log);
  std::string FileName(std::size_t tier, std::uint64_t dayStart) const;
  void Check(std::size_t tier, std::uint64_t dayStart, const std::string& name);
  void Prune(std::size_t tier, std::uint64_t now);

  const std::filesystem::path folder_;
  const int folderDescriptor_;
  const std::vector<HistoryTier> tiers_;
  const LogLine log_;
  std::vector<Days> days_;  // per tier
  std::vector<std::optional<std::uint64_t>> oldest_;
  std::set<std::uint64_t> known_;  // series name hashes
};

// The name of a history block file's day, "2026-12-14" for any time of that UTC day.
std::string DayName(std::uint64_t unixSeconds);

}  // namespace kelvaned
