/*
 * Checks how WakeEvidence tells a sleep that came and went from one that never came, using only
 * the monotonic and boottime readings it gets from the clock function passed in. The function is a
 * lambda over a local `now`, so each test sets the clocks by assigning `now` and then calling
 * Check(). After Announced(), Check() returns Waiting, NoSleep or Resumed. From the cases, a
 * growth of the boottime-minus-monotonic gap counts as sleep, and NoSleep comes once the 30 s wait
 * has passed with no such growth.
 */
#include "WakeEvidence.h"

#include <gtest/gtest.h>

namespace kelvaned {
namespace {

using namespace std::chrono_literals;
using Outcome = WakeEvidence::Outcome;

// Walks each case's clock readings after the announcement at monotonic 100 s, boottime 150 s.
TEST(WakeEvidenceTest, TellsASleepThatCameAndWentFromOneThatNeverCame) {
  struct Step {
    std::chrono::milliseconds monotonic, boottime;
    Outcome expected;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // All cases start from a gap of 50 s. At monotonic 130 s the 30 s wait is over, so NoSleep. A
  // 400 ms growth is too small to count as sleep. After an hour's sleep the gap is 3650 s. The
  // check at 102 s first sees that, yet Resumed comes only at 105 s, 3 s later. Once a jump has
  // been seen, the wait's end no longer gives NoSleep: at 140 s the result is still Waiting.
  const std::vector<Case> cases = {
      {"awake, within the wait", {{105s, 155s, Outcome::Waiting}, {129s, 179s, Outcome::Waiting}}},
      {"no sleep within the wait",
       {{129s, 179s, Outcome::Waiting}, {130s, 180s, Outcome::NoSleep}}},
      {"clock noise is no sleep", {{101s, 151'400ms, Outcome::Waiting}}},
      {"slept an hour: the wake signal gets its grace first",
       {{102s, 3752s, Outcome::Waiting},
        {104s, 3754s, Outcome::Waiting},
        {105s, 3755s, Outcome::Resumed}}},
      {"slept past the wait's end still waits out the grace",
       {{140s, 3790s, Outcome::Waiting}, {143s, 3793s, Outcome::Resumed}}},
  };
  for (const Case& test : cases) {
    WakeEvidence::Clocks now{100s, 150s};
    WakeEvidence evidence(30s, [&now] { return now; });
    evidence.Announced();
    for (const Step& step : test.steps) {
      now = {step.monotonic, step.boottime};
      EXPECT_EQ(evidence.Check(), step.expected)
          << test.name << " at monotonic " << step.monotonic.count() << " ms";
    }
  }
}

TEST(WakeEvidenceTest, ANewAnnouncementStartsAfresh) {
  WakeEvidence::Clocks now{100s, 150s};
  WakeEvidence evidence(30s, [&now] { return now; });
  evidence.Announced();
  now = {101s, 3751s};
  EXPECT_EQ(evidence.Check(), Outcome::Waiting);
  // A second Announced() takes the present 3650 s gap as its baseline. At 110 s the gap is
  // unchanged, so there is no sleep to report yet, and the result is Waiting rather than Resumed.
  evidence.Announced();  // the gap as it is now is the new baseline
  now = {110s, 3760s};
  EXPECT_EQ(evidence.Check(), Outcome::Waiting);
}

}  // namespace
}  // namespace kelvaned
