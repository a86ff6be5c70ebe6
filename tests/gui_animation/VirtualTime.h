// Animation tests run headless on virtual time: set up before any timer exists.
#pragma once

#include <cstdlib>

#include "platform/Clock.h"

namespace animation_test {

inline const bool kVirtualTime = [] {
  setenv("KELVANE_HEADLESS", "1", 1);
  platform::Clock::UseVirtualTime();
  return true;
}();

}  // namespace animation_test
