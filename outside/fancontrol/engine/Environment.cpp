#include "Environment.h"

#include "core/support/StateFolder.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fancontrol {

std::filesystem::path StateFileFromEnvironment() {
  // Without a folder there is no state file, rather than one in the working folder.
  const std::filesystem::path folder = core::StateFolderFromEnvironment();
  return folder.empty() ? folder : folder / "fancontrol.state";
}

ServiceKind ServiceKindFromEnvironment() {
  const char* value = std::getenv("KELVANE_FAN_SERVICE");
  if (value == nullptr || *value == '\0' || std::string_view(value) == "daemon")
    return ServiceKind::Daemon;
  if (std::string_view(value) == "local") return ServiceKind::Local;
  std::fprintf(stderr,
               "fancontrol: KELVANE_FAN_SERVICE=%s is neither \"daemon\" nor \"local\"; using the "
               "daemon\n",
               value);
  return ServiceKind::Daemon;
}

}  // namespace fancontrol
