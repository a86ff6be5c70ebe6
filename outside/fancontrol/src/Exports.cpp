// The library's only entry point: the root object for the fan control service's ProgID.

#include "DaemonClient.h"
#include "outside/fancontrol/engine/Environment.h"
#include "outside/fancontrol/engine/FanControlEngine.h"
#include "ServiceObjects.h"

#include <cstring>
#include <new>
#include <type_traits>

namespace {

std::shared_ptr<fancontrol::FanControlBackend> BackendFromEnvironment() {
  if (fancontrol::ServiceKindFromEnvironment() == fancontrol::ServiceKind::Local)
    return std::make_shared<fancontrol::FanControlEngine>(fancontrol::StateFileFromEnvironment());
  // Without a daemon the manager still comes up and says so (Availability).
  return std::make_shared<fancontrol::DaemonClient>();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) core::IDispatchObject*
KelvaneCreateAutomationObject(const char* progId) {
  if (progId == nullptr || std::strcmp(progId, "NorvikFanControlService.FanControlManager") != 0)
    return nullptr;
  try {
    return fancontrol::MakeManagerObject(BackendFromEnvironment()).release();
  } catch (const std::exception&) {
    return nullptr;  // the caller reports that no object came back
  }
}

static_assert(std::is_same_v<decltype(&KelvaneCreateAutomationObject), core::AutomationEntryPoint>);
