#include <gtest/gtest.h>

#include "VirtualTimeTest.h"
#include "platform/SuspendMonitor.h"

using platform::Clock;
using platform::SuspendMonitor;

namespace {

using SuspendMonitorTest = VirtualTimeTest;

TEST_F(SuspendMonitorTest, OnlyAJumpBeyondTheThresholdCountsAsSuspend) {
  std::int64_t suspendedMs = 1000;
  int notices = 0;
  SuspendMonitor monitor([&] { ++notices; }, [&] { return suspendedMs; }, 5000, 2000);

  suspendedMs += 2000;  // drift up to the threshold is not a suspend
  Clock::Advance(5000);
  EXPECT_EQ(notices, 0);
  suspendedMs += 60'000;  // the machine slept a minute
  Clock::Advance(4999);
  EXPECT_EQ(notices, 0) << "noticed at the next check";
  Clock::Advance(1);
  EXPECT_EQ(notices, 1);
  Clock::Advance(5000);
  EXPECT_EQ(notices, 1) << "one suspend, one notice";
}

}  // namespace
