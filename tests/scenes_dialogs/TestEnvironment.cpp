// Every test here runs headless on virtual time and loads the generated skin from the program
// folder of the build.
#include <cstdlib>

#include "platform/Clock.h"
#include "platform/ProgramFolder.h"

namespace {

const bool kEnvironmentReady = [] {
  setenv("KELVANE_HEADLESS", "1", 1);
  platform::Clock::UseVirtualTime();
  platform::SetProgramFolder(KELVANE_BIN_DIR);
  return true;
}();

}  // namespace
