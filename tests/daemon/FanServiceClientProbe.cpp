// The fan control service's client as one user sees it, for the tests that run it as another
// user: prints "availability N", then tries to apply `profile` to the first control and prints
// "change ok" or "change refused: <message>".
#include "DaemonClient.h"
#include "ServiceObjects.h"

#include "platform/Automation.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
  const int profile = argc > 1 ? std::atoi(argv[1]) : 0;
  platform::OleObject manager(
      fancontrol::MakeManagerObject(std::make_shared<fancontrol::DaemonClient>()),
      "FanControlManager");
  std::printf("availability %d\n", manager.Get("Availability").ToInt());
  try {
    manager.GetObject("Controls")
        .GetObject("Item", {core::Variant(0)})
        .Call("ApplyIndex", {core::Variant(profile)});
    std::printf("change ok\n");
  } catch (const platform::EOleError& error) {
    std::printf("change refused: %s\n", error.what());
  }
  return 0;
}
