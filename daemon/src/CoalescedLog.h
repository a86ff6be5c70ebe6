#pragma once
// A line that keeps coming is said once, then how often it came: the first of a line goes to the
// log at once, its repeats within the window are counted and summed up when the window ends
// ("... (repeated 5120 times in the last 10 s)"), so a flood of one fault costs a line per
// window, not a line per fault. With an event loop it says the summary on time by itself;
// without one, Say and Flush say what is due.

#include <systemd/sd-event.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <string>

namespace kelvaned {

class CoalescedLog {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  using Sink = std::function<void(const std::string& line)>;

  // `loop` may be null (tests drive Flush); `clock` and `sink` default to the real ones.
  explicit CoalescedLog(sd_event* loop, std::chrono::seconds window = std::chrono::seconds(10),
                        Clock clock = {}, Sink sink = {});
  ~CoalescedLog();
  CoalescedLog(const CoalescedLog&) = delete;
  CoalescedLog& operator=(const CoalescedLog&) = delete;

  void Say(const std::string& line);
  // Sums up the lines whose window has ended.
  void Flush();

 private:
  struct Repeats {
    std::chrono::steady_clock::time_point windowEnd;
    std::size_t count = 0;
  };
  void Summarise(const std::string& line, std::size_t count);
  void ArmFlush();
  static int OnFlush(sd_event_source*, uint64_t, void* userdata);

  sd_event* loop_;
  const std::chrono::seconds window_;
  const Clock clock_;
  const Sink sink_;
  std::map<std::string, Repeats> lines_;
  // Past this many different lines in a window, new ones are only counted, so a flood of lines
  // that differ (one per caller) cannot grow the map or the log without bound.
  static constexpr std::size_t kMostLines = 64;
  Repeats others_;
  sd_event_source* flush_ = nullptr;
};

}  // namespace kelvaned
