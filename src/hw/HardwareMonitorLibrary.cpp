#include "hw/HardwareMonitorLibrary.h"

#include <cstdio>

#include "platform/DynamicLibrary.h"
#include "platform/PathResolver.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"

namespace dali {

std::filesystem::path HardwareMonitorLibraryPath() {
  platform::TRegistry registry;
  registry.SetRootKey(platform::HKEY_LOCAL_MACHINE);
  if (registry.OpenKey(u"\\SOFTWARE\\Norvik\\Corelane\\", false)) {
    const UnicodeString configured = registry.ReadString(u"HMDllPath");
    if (!configured.empty()) return platform::ResolvePath(std::u16string_view(configured));
  }
  return std::filesystem::path(platform::ProgramFolder()) / "libquillmon.so";
}

std::optional<HardwareMonitorFunctions> BindHardwareMonitor() {
  const std::filesystem::path path = HardwareMonitorLibraryPath();
  platform::DynamicLibrary library(path);
  if (!library.IsLoaded()) return std::nullopt;

  HardwareMonitorFunctions functions;
  functions.GetData = library.Function<decltype(functions.GetData)>("HM_GetData");
  functions.SetData = library.Function<decltype(functions.SetData)>("HM_SetData");
  functions.SetDefault = library.Function<decltype(functions.SetDefault)>("HM_SetDefault");
  if (functions.GetData == nullptr || functions.SetData == nullptr) {
    std::fprintf(stderr, "Kelvane: %s lacks HM_GetData or HM_SetData; no sensors are shown.\n",
                 path.c_str());
    return std::nullopt;
  }
  // The library stays loaded until the process ends, as the sensor tables rely on it.
  library.KeepLoaded();
  return functions;
}

}  // namespace dali
