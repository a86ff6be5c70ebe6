// history_probe fill FOLDER DAYS SERIES...   lays down DAYS of one-minute blocks for every
//                                            series, ending now, as the daemon writes them
// history_probe read FOLDER SERIES           times the daemon's read of 30 days of SERIES
// history_probe query SERIES SECONDS CALLS MAX   asks the daemon (system bus) for SECONDS of
//                                            SERIES in at most MAX points, CALLS times one after
//                                            another, then CALLS at once,
//                                            and prints the answers' times and the longest gap
//                                            between Tick signals while they were answered
#include "HistoryFiles.h"
#include "core/bus/BusHandles.h"
#include "core/bus/BusNames.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration length) {
  return std::chrono::duration<double, std::milli>(length).count();
}

int Fill(const std::string& folder, int days, const std::vector<std::string>& series) {
  // Rounded down to the start of the current minute: 1000 s becomes 960 s.
  const auto now = static_cast<std::uint64_t>(std::time(nullptr)) / 60 * 60;
  // One tier of 60-second blocks kept for the requested number of days; the files' log lines go to
  // stderr.
  auto files = kelvaned::HistoryFiles::Open(
      folder, {{std::chrono::seconds(60), std::chrono::seconds(days * 86400LL)}},
      [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  if (!files) {
    std::fprintf(stderr, "history_probe: %s\n", files.Error().c_str());
    return 1;
  }
  const std::uint64_t minutes = static_cast<std::uint64_t>(days) * 1440;
  // Counting down appends the oldest block first; block m starts at now − 60m, so with one day the
  // first starts 86,400 s back and the last 60 s back.
  for (std::uint64_t minute = minutes; minute > 0; --minute) {
    kelvaned::ClosedBuckets closed{0, now - minute * 60, {}};
    for (std::size_t i = 0; i < series.size(); ++i) {
      // Values cycle through 30 to 69, offset by the series index; minute 5 of series 2 gives 37,
      // stored as 36, 37 and 38.
      const float value = 30.0f + static_cast<float>((minute + i) % 40);
      closed.buckets.push_back({series[i], value - 1, value, value + 1});
    }
    // The first failed append stops the fill with status 1.
    if (core::Status written = files.Value()->Append(closed); !written) {
      std::fprintf(stderr, "history_probe: %s\n", written.Error().c_str());
      return 1;
    }
  }
  std::printf("laid down %llu minutes of %zu series\n", static_cast<unsigned long long>(minutes),
              series.size());
  return 0;
}

// The time of the last Tick seen and the longest interval between two of them.
struct Ticks {
  Clock::time_point last{};
  Clock::duration longestGap{};
};

int OnTick(sd_bus_message*, void* userdata, sd_bus_error*) {
  Ticks& ticks = *static_cast<Ticks*>(userdata);
  const Clock::time_point now = Clock::now();
  // The default time point means no Tick yet, so the first one only sets the start of the next
  // gap.
  if (ticks.last != Clock::time_point{})
    ticks.longestGap = std::max(ticks.longestGap, now - ticks.last);
  ticks.last = now;
  return 0;
}

core::bus::BusMessage NewHistoryCall(sd_bus* bus, const std::string& series, std::uint64_t since,
                                     std::uint32_t maxPoints) {
  core::bus::BusMessage call;
  sd_bus_message_new_method_call(bus, core::bus::Out(call), kelvaned::bus::kServiceName,
                                 kelvaned::bus::kRootPath, kelvaned::bus::kManagerInterface,
                                 "History");
  // The signature sttu carries the series, the start time, a 0 and the point limit.
  sd_bus_message_append(call.get(), "sttu", series.c_str(), since, std::uint64_t{0}, maxPoints);
  return call;
}

int Query(const std::string& series, std::uint64_t seconds, int calls, std::uint32_t maxPoints) {
  core::bus::BusConnection bus;
  // Any failure to open the system bus ends the query with status 1.
  if (int r = sd_bus_open_system(core::bus::Out(bus)); r < 0) {
    std::fprintf(stderr, "history_probe: no system bus\n");
    return 1;
  }
  const std::uint64_t since = static_cast<std::uint64_t>(std::time(nullptr)) - seconds;
  std::vector<double> times;
  std::uint32_t points = 0;
  for (int i = 0; i < calls; ++i) {
    core::bus::BusError error;
    core::bus::BusMessage reply;
    const Clock::time_point start = Clock::now();
    // A timeout of 0 makes sd_bus_call use the bus's default timeout.
    if (sd_bus_call(bus.get(), NewHistoryCall(bus.get(), series, since, maxPoints).get(), 0,
                    error.Get(), core::bus::Out(reply)) < 0) {
      std::fprintf(stderr, "history_probe: %s\n", error.MessageOr("the call failed"));
      return 1;
    }
    times.push_back(Milliseconds(Clock::now() - start));
    std::uint32_t step = 0;
    // The reply is a u followed by an array of (tddd); entries are counted by skipping them, and
    // points keeps the count of the last call only.
    sd_bus_message_read(reply.get(), "u", &step);
    sd_bus_message_enter_container(reply.get(), 'a', "(tddd)");
    for (points = 0; sd_bus_message_skip(reply.get(), "(tddd)") > 0;) ++points;
  }
  // Sorted so times[size/2] is the median; five calls take index 2.
  std::sort(times.begin(), times.end());
  std::printf(
      "%llu s of %s, %u points asked: %u given; answered in %.1f ms (median of %d), %.1f ms at "
      "most\n",
      static_cast<unsigned long long>(seconds), series.c_str(), maxPoints, points,
      times[times.size() / 2], calls, times.back());

  // The same many times at once, while the Tick signals are watched.
  Ticks ticks;
  // The match stays in scope through the whole burst, so every Tick in that time reaches OnTick.
  core::bus::BusSlot match;
  sd_bus_match_signal(bus.get(), core::bus::Out(match), kelvaned::bus::kServiceName,
                      kelvaned::bus::kRootPath, kelvaned::bus::kManagerInterface, "Tick", OnTick,
                      &ticks);
  std::vector<core::bus::BusSlot> pending(calls);
  struct Answered {
    int count = 0;
    Clock::time_point last{};
  } answered;
  // A lambda with no captures converts to the plain handler pointer sd-bus wants; its state
  // travels through userdata.
  auto onAnswer = [](sd_bus_message*, void* userdata, sd_bus_error*) {
    Answered& answers = *static_cast<Answered*>(userdata);
    ++answers.count;
    answers.last = Clock::now();
    return 0;
  };
  const Clock::time_point burst = Clock::now();
  for (int i = 0; i < calls; ++i)
    sd_bus_call_async(bus.get(), core::bus::Out(pending[i]),
                      NewHistoryCall(bus.get(), series, since, maxPoints).get(), onAnswer,
                      &answered, 0);
  // The loop runs until every call is answered and at least 3 s have passed, so Ticks are watched
  // for 3 s even when answers come sooner; with nothing to process it waits up to 100,000 µs.
  while (answered.count < calls || Clock::now() - burst < std::chrono::seconds(3)) {
    if (sd_bus_process(bus.get(), nullptr) > 0) continue;
    sd_bus_wait(bus.get(), 100000);
  }
  std::printf("%d at once: all answered in %.1f ms; longest gap between ticks %.0f ms\n", calls,
              Milliseconds(answered.last - burst), Milliseconds(ticks.longestGap));
  return 0;
}

// The daemon's own read of the files, without the bus: what a graph costs before it is sent.
int Read(const std::string& folder, const std::string& series) {
  // A 3660-day window, so any history laid down by fill falls inside it.
  auto files = kelvaned::HistoryFiles::Open(
      folder, {{std::chrono::seconds(60), std::chrono::seconds(3660 * 86400LL)}},
      [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
  if (!files) return 1;
  const auto now = static_cast<std::uint64_t>(std::time(nullptr));
  Clock::time_point start = Clock::now();
  // The first Load is timed on its own, apart from the reads.
  files.Value()->Load(now);
  std::printf("files checked in %.1f ms\n", Milliseconds(Clock::now() - start));
  std::vector<double> times;
  std::size_t points = 0;
  // Twenty reads of the last 30 days; after sorting, times[10] is the upper of the two middle
  // values.
  for (int i = 0; i < 20; ++i) {
    start = Clock::now();
    points = files.Value()->Read(0, series, now - 30 * 86400, now).size();
    times.push_back(Milliseconds(Clock::now() - start));
  }
  std::sort(times.begin(), times.end());
  std::printf("30 days of %s read from the files: %zu points in %.1f ms (median of 20)\n",
              series.c_str(), points, times[10]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  // Commands are chosen by the first word and an exact word count; fill needs at least one series
  // name.
  if (words.size() >= 4 && words[0] == "fill")
    return Fill(words[1], std::stoi(words[2]), {words.begin() + 3, words.end()});
  if (words.size() == 3 && words[0] == "read") return Read(words[1], words[2]);
  if (words.size() == 5 && words[0] == "query")
    return Query(words[1], std::stoull(words[2]), std::stoi(words[3]),
                 static_cast<std::uint32_t>(std::stoul(words[4])));
  // Any other command line prints the usage and returns 2.
  std::fputs("usage: history_probe fill FOLDER DAYS SERIES... | query SERIES SECONDS CALLS MAX\n",
             stderr);
  return 2;
}
