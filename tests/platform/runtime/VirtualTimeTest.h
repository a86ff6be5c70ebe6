// Tests of the run time start on virtual time, with nothing queued from an earlier test.
#pragma once

#include <gtest/gtest.h>

#include "platform/Clock.h"

class VirtualTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Clock::UseVirtualTime();
    platform::Clock::Settle();
  }
  void TearDown() override { platform::Clock::Settle(); }
};
