/*
 * Keeps a map from each recently said line to the end of its window and a count of its repeats,
 * plus one shared counter for new lines once kMostLines are held. Say first flushes what is due,
 * then either counts the line or says it and opens its window. Flush sums up ended windows and
 * drops lines that went quiet. ArmFlush points one sd-event timer at the earliest window end, so
 * OnFlush runs Flush on time.
 */
#include "CoalescedLog.h"

#include "Log.h"

#include <algorithm>
#include <optional>

namespace kelvaned {

using TimePoint = std::chrono::steady_clock::time_point;

CoalescedLog::CoalescedLog(sd_event* loop, std::chrono::seconds window, Clock clock, Sink sink)
    : loop_(loop),
      window_(window),
      clock_(clock ? std::move(clock) : Clock(std::chrono::steady_clock::now)),
      sink_(sink ? std::move(sink) : Sink([](const std::string& line) { Log(line); })) {}

// Summaries are said before the timer source goes away, so the counts in windows still open reach
// the sink.
CoalescedLog::~CoalescedLog() {
  // Nothing counted is lost: what is left is said now.
  for (const auto& [line, repeats] : lines_)
    if (repeats.count > 0) Summarise(line, repeats.count);
  if (others_.count > 0) Summarise("", others_.count);
  sd_event_source_disable_unref(flush_);
}

void CoalescedLog::Say(const std::string& line) {
  Flush();
  auto known = lines_.find(line);
  if (known != lines_.end()) {
    ++known->second.count;
  } else if (lines_.size() >= kMostLines) {
    // Only the first overflowing line opens the shared window; later ones just add to its count.
    if (others_.count++ == 0) others_.windowEnd = clock_() + window_;
  } else {
    sink_(line);
    // A count of 0 marks a line that was said but not repeated yet; if its window ends that way,
    // Flush drops the entry, and the line is said in full again next time.
    lines_[line] = Repeats{clock_() + window_, 0};
  }
  ArmFlush();
}

void CoalescedLog::Flush() {
  const TimePoint now = clock_();
  for (auto entry = lines_.begin(); entry != lines_.end();) {
    Repeats& repeats = entry->second;
    if (repeats.windowEnd > now) {
      ++entry;
    } else if (repeats.count > 0) {
      // Still coming: the next window goes on counting rather than saying the line again.
      Summarise(entry->first, repeats.count);
      // With a 10 s window, a line said at 0 s and 5 more times before 10 s gives "(repeated 5
      // times in the last 10 s)" at the first flush at or after 10 s, and a new window that ends
      // at 20 s.
      repeats = Repeats{now + window_, 0};
      ++entry;
    } else {
      entry = lines_.erase(entry);
    }
  }
  if (others_.count > 0 && others_.windowEnd <= now) {
    Summarise("", others_.count);
    others_.count = 0;
  }
  ArmFlush();
}

void CoalescedLog::Summarise(const std::string& line, std::size_t count) {
  const std::string window = std::to_string(window_.count()) + " s";
  if (line.empty())
    sink_(std::to_string(count) + " more lines like the ones above in the last " + window);
  else
    sink_(line + " (repeated " + std::to_string(count) + " times in the last " + window + ")");
}

void CoalescedLog::ArmFlush() {
  if (!loop_) return;
  std::optional<TimePoint> due;
  for (const auto& [line, repeats] : lines_)
    due = due ? std::min(*due, repeats.windowEnd) : repeats.windowEnd;
  if (others_.count > 0) due = due ? std::min(*due, others_.windowEnd) : others_.windowEnd;
  // The earliest window end wins; with nothing open, the timer is turned off rather than left to
  // fire on an empty map.
  if (!due) {
    if (flush_) sd_event_source_set_enabled(flush_, SD_EVENT_OFF);
    return;
  }
  // steady_clock is CLOCK_MONOTONIC on Linux.
  const auto usec = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(due->time_since_epoch()).count());
  // If the timer cannot be added, no summary comes by itself, and the next Say or Flush says what
  // is due; the 100000 µs accuracy lets the loop fire up to 0.1 s late.
  if (!flush_ &&
      sd_event_add_time(loop_, &flush_, CLOCK_MONOTONIC, usec, 100000, OnFlush, this) < 0)
    return;
  sd_event_source_set_time(flush_, usec);
  // ONESHOT: after firing once, the source stays off until ArmFlush enables it again.
  sd_event_source_set_enabled(flush_, SD_EVENT_ONESHOT);
}

int CoalescedLog::OnFlush(sd_event_source*, uint64_t, void* userdata) {
  static_cast<CoalescedLog*>(userdata)->Flush();
  return 0;
}

}  // namespace kelvaned
