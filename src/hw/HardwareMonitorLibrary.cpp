#include "hw/HardwareMonitorLibrary.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/DynamicLibrary.h"
#include "platform/PathResolver.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "core/support/TextConversion.h"

namespace dali {

namespace {

// A library runs with the program's rights, so only one that nobody else could have put there
// is loaded: an absolute path to a regular file owned by root or by the user. Empty when it is
// acceptable, else why not.
std::string RefusalOfLibrary(const std::filesystem::path& path) {
  if (!path.is_absolute()) return "it is not an absolute path";
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::strerror(errno);
  if (!S_ISREG(status.st_mode)) return "it is not a regular file";
  if (status.st_uid != 0 && status.st_uid != ::geteuid()) return "it belongs to another user";
  return {};
}

}  // namespace

std::filesystem::path HardwareMonitorLibraryPath() {
  std::filesystem::path bundled =
      std::filesystem::path(platform::ProgramFolder()) / "libquillmon.so";
  platform::TRegistry registry;
  registry.SetRootKey(platform::HKEY_LOCAL_MACHINE);
  if (!registry.OpenKey(u"\\SOFTWARE\\Norvik\\Corelane\\", false)) return bundled;
  const std::string configured = core::Utf16ToUtf8(registry.ReadString(u"HMDllPath"));
  if (configured.empty()) return bundled;
  // Taken as it stands: a relative path would name a file in whatever folder the program was
  // started from.
  std::filesystem::path path = configured.front() == '/'
                                   ? platform::ResolvePath(std::string_view(configured))
                                   : std::filesystem::path(configured);
  if (std::string refusal = RefusalOfLibrary(path); !refusal.empty()) {
    std::fprintf(stderr,
                 "Kelvane: HMDllPath \"%s\" in the registry is not used (%s); loading %s "
                 "instead.\n",
                 configured.c_str(), refusal.c_str(), bundled.c_str());
    return bundled;
  }
  return path;
}

std::optional<HardwareMonitorFunctions> BindHardwareMonitor() {
  const std::filesystem::path path = HardwareMonitorLibraryPath();
  platform::DynamicLibrary library(path);
  if (!library.IsLoaded()) return std::nullopt;

  HardwareMonitorFunctions functions;
  functions.GetData = library.Function<decltype(functions.GetData)>("HM_GetData");
  functions.SetData = library.Function<decltype(functions.SetData)>("HM_SetData");
  functions.SetDefault = library.Function<decltype(functions.SetDefault)>("HM_SetDefault");
  functions.GetIdentity = library.Function<decltype(functions.GetIdentity)>("HM_GetIdentity");
  functions.IsSimulated = library.Function<decltype(functions.IsSimulated)>("HM_IsSimulated");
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
