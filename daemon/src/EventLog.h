#pragma once
// What the daemon did and saw, on one timeline: kept in memory for the bus and appended to
// `history/events` under the state folder at most once a minute, one line per event, each with
// its own checksum, so a crash loses at most the last minute and a damaged line loses only
// itself (skipped and named in the log). Bounded: the oldest events go past kMostEvents. A folder
// that is a symbolic link or not the daemon's own is not used: the events stay in memory.

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvaned {

struct Event {
  std::uint64_t time = 0;  // unix seconds
  std::string kind;        // start, stop, change, stall, ... (see the interface file)
  std::string identity;    // the sensor or control, empty when none
  std::string text;
};

class EventLog {
 public:
  static constexpr std::size_t kMostEvents = 100000;
  static constexpr std::chrono::seconds kWriteEvery{60};

  // `file` empty: memory only.
  explicit EventLog(std::filesystem::path file);
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // Reads the events an earlier run wrote; each damaged line is named in the returned list.
  std::vector<std::string> Load();
  // Keeps the event, counts it and tells the listener (the bus's Event signal).
  void Record(Event event);
  void OnRecord(std::function<void(const Event&)> listener) { listener_ = std::move(listener); }
  // Appends what is not on disk yet when a minute has gone since the last write (always when
  // `force`); a failure is said once until a write works again.
  void WriteIfDue(std::chrono::milliseconds now, bool force = false);

  // Up to `most` events at or after `since`, the newest ones when there are more, oldest first.
  std::vector<Event> Since(std::uint64_t since, std::size_t most) const;
  // How many of each kind were recorded since the daemon started.
  const std::map<std::string, std::uint64_t>& Counts() const { return counts_; }

 private:
  void Compact();

  const std::filesystem::path file_;
  std::deque<Event> events_;
  std::size_t unwritten_ = 0;  // the newest events not on disk yet
  std::size_t linesOnDisk_ = 0;
  std::optional<std::chrono::milliseconds> lastWrite_;
  bool writeFailing_ = false;
  bool refused_ = false;  // the folder is a link or someone else's: memory only
  std::map<std::string, std::uint64_t> counts_;
  std::function<void(const Event&)> listener_;
};

// One event as a stored line ("checksum<TAB>time<TAB>kind<TAB>identity<TAB>text"), and back;
// none for a line that is damaged or not one of ours.
std::string EventLine(const Event& event);
std::optional<Event> ParseEventLine(std::string_view line);

}  // namespace kelvaned
