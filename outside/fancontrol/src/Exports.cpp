// The library's only entry point: the root object for the fan control service's ProgID.

#include "Environment.h"
#include "ServiceObjects.h"

#include <cstring>
#include <new>
#include <type_traits>

extern "C" __attribute__((visibility("default"))) platform::IDispatchObject*
KelvaneCreateAutomationObject(const char* progId) {
  if (progId == nullptr || std::strcmp(progId, "NorvikFanControlService.FanControlManager") != 0)
    return nullptr;
  try {
    auto engine =
        std::make_shared<fancontrol::FanControlEngine>(fancontrol::StateFileFromEnvironment());
    return fancontrol::MakeManagerObject(std::move(engine)).release();
  } catch (const std::exception&) {
    return nullptr;  // the caller reports that no object came back
  }
}

static_assert(
    std::is_same_v<decltype(&KelvaneCreateAutomationObject), platform::AutomationEntryPoint>);
