/*
 * Checks that a repeated line is written once and then only counted, with one count line per 10 s
 * window. It also checks that a flood of distinct lines is capped and summed into a single line,
 * and that counts still pending are written when the log is destroyed. The fixture drives the log
 * through a clock it can step and a sink that keeps every written line.
 */
#include "CoalescedLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvaned {
namespace {

using namespace std::chrono_literals;

class CoalescedLogTest : public ::testing::Test {
 protected:
  // Both lambdas reach now_ and said_ through this, so a test moves time by adding to now_ and
  // reads what was written from said_.
  CoalescedLog log_{nullptr, 10s, [this] { return now_; },
                    [this](const std::string& line) { said_.push_back(line); }};
  std::chrono::steady_clock::time_point now_{};
  std::vector<std::string> said_;
};

TEST_F(CoalescedLogTest, AFloodOfOneLineIsSaidOnceThenCountedPerWindow) {
  for (int i = 0; i < 5121; ++i) log_.Say("the authority failed: busy");
  log_.Say("another fault");
  EXPECT_EQ(said_, (std::vector<std::string>{"the authority failed: busy", "another fault"}));

  now_ += 10s;
  log_.Flush();
  EXPECT_EQ(said_.back(), "the authority failed: busy (repeated 5120 times in the last 10 s)");
  EXPECT_EQ(said_.size(), 3u);  // "another fault" came once: nothing to add

  // Still coming: counted on, not said afresh.
  log_.Say("the authority failed: busy");
  EXPECT_EQ(said_.size(), 3u);
  now_ += 10s;
  // A Say after the window has passed first writes the pending count, then the new line, as the
  // expected tail shows.
  log_.Say("another fault");
  EXPECT_EQ(said_, (std::vector<std::string>{
                       "the authority failed: busy", "another fault",
                       "the authority failed: busy (repeated 5120 times in the last 10 s)",
                       "the authority failed: busy (repeated 1 times in the last 10 s)",
                       "another fault"}));
}

TEST_F(CoalescedLogTest, ManyDifferentLinesAreCountedPastABound) {
  for (int i = 0; i < 1000; ++i) log_.Say("ignoring a signal from :1." + std::to_string(i));
  const std::size_t said = said_.size();
  EXPECT_LT(said, 1000u);
  now_ += 10s;
  log_.Flush();
  // The lines past the bound add up to one closing line: with said lines written, 1000 - said are
  // reported.
  ASSERT_EQ(said_.size(), said + 1);
  EXPECT_EQ(said_.back(),
            std::to_string(1000 - said) + " more lines like the ones above in the last 10 s");
}

TEST(CoalescedLogEndTest, WhatIsCountedIsSaidAtTheEnd) {
  std::vector<std::string> said;
  {
    CoalescedLog log(nullptr, 10s, {}, [&](const std::string& line) { said.push_back(line); });
    for (int i = 0; i < 3; ++i) log.Say("refused");
  }
  EXPECT_EQ(said,
            (std::vector<std::string>{"refused", "refused (repeated 2 times in the last 10 s)"}));
}

}  // namespace
}  // namespace kelvaned
