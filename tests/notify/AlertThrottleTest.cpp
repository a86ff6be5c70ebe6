/*
 * Replays timelines of alert signals against AlertThrottle on a simulated clock whose origin is
 * the default Instant. Before each step the test releases everything the throttle reports due up
 * to that step's time, then offers the step's signal and records it if Offer returns it at once.
 * At the end it drains up to 60 s and requires that nothing stays scheduled. Each signal is
 * recorded as "ms name:state".
 */
#include "AlertThrottle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvanenotify {
namespace {

using std::chrono::milliseconds;

// Every signal carries the same identity, so in the two-alert case only the name tells a and b
// apart.
AlertSignal Said(const std::string& name, AlertState state) {
  AlertSignal alert;
  alert.name = name;
  alert.identity = "chip/temp1";
  alert.state = state;
  return alert;
}

// Any state other than Start or Repeat is written as "end".
std::string Word(const AlertSignal& alert) {
  const char* state = alert.state == AlertState::Start    ? "start"
                      : alert.state == AlertState::Repeat ? "repeat"
                                                          : "end";
  return alert.name + ":" + state;
}

// A timeline of signals (ms, alert, state) and what is shown when, with a 3 s window: the first
// word of an alert at once, the latest of the rest when its window has passed.
TEST(AlertThrottleTest, ShowsTheFirstWordAtOnceAndOnlyTheLatestOfTheWindowAfterIt) {
  struct Step {
    int at;
    const char* name;
    AlertState state;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> shown;  // "ms name:state"
  };
  const Case cases[] = {
      {"a start alone", {{0, "a", AlertState::Start}}, {"0 a:start"}},
      {"a flood of repeats and the end: two notifications",
       {{0, "a", AlertState::Start},
        {100, "a", AlertState::Repeat},
        {200, "a", AlertState::Repeat},
        {2500, "a", AlertState::Repeat},
        {2900, "a", AlertState::End}},
       {"0 a:start", "3000 a:end"}},
      {"an end long after the start is shown at once",
       {{0, "a", AlertState::Start}, {5000, "a", AlertState::End}},
       {"0 a:start", "5000 a:end"}},
      {"flapping is shown once per window",
       {{0, "a", AlertState::Start},
        {1000, "a", AlertState::End},
        {2000, "a", AlertState::Start},
        {3500, "a", AlertState::End},
        {4000, "a", AlertState::Start}},
       {"0 a:start", "3000 a:start", "6000 a:start"}},
      {"two alerts do not hold each other back",
       {{0, "a", AlertState::Start}, {10, "b", AlertState::Start}, {20, "a", AlertState::End}},
       {"0 a:start", "10 b:start", "3000 a:end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AlertThrottle throttle(milliseconds(3000));
    const AlertThrottle::Instant origin{};
    std::vector<std::string> shown;
    // Releases due times in order up to `ms`, stamping each with its own due time rather than with
    // `ms`. In the flood case, the final call finds 3000 due and takes the end offered at 2900,
    // the latest word of that window, giving "3000 a:end".
    auto runUntil = [&](int ms) {
      // The agent's timer fires at NextDue; so does this walk.
      while (auto due = throttle.NextDue()) {
        // Due times after `ms` stay pending for a later call.
        if (*due > origin + milliseconds(ms)) break;
        const int at = std::chrono::duration_cast<milliseconds>(*due - origin).count();
        for (const AlertSignal& alert : throttle.TakeDue(*due))
          shown.push_back(std::to_string(at) + " " + Word(alert));
      }
    };
    // Draining before each Offer keeps `shown` in time order. In the flapping case, the step at
    // 3500 first releases "3000 a:start", the latest of the end at 1000 and the start at 2000, and
    // only then offers its own end into the new window.
    for (const Step& step : c.steps) {
      runUntil(step.at);
      if (auto now = throttle.Offer(Said(step.name, step.state), origin + milliseconds(step.at)))
        shown.push_back(std::to_string(step.at) + " " + Word(*now));
    }
    runUntil(60000);
    EXPECT_EQ(shown, c.shown);
    // After the drain to 60 s, no window may still hold a word.
    EXPECT_FALSE(throttle.NextDue());
  }
}

}  // namespace
}  // namespace kelvanenotify
