// Linked into the test programs that ask for it (kelvane_add_test ... HEADLESS): they run without
// a display, on virtual time, against the program folder of the build (skin pictures, language
// files, model store, outside libraries).
#include <cstdlib>

#include "platform/Clock.h"
#include "platform/ProgramFolder.h"

namespace {

const bool kHeadlessOnVirtualTime = [] {
  setenv("KELVANE_HEADLESS", "1", 1);
  platform::Clock::UseVirtualTime();
  platform::SetProgramFolder(KELVANE_BIN_DIR);
  return true;
}();

}  // namespace
