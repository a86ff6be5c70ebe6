#include "Environment.h"

#include "StateFolder.h"

namespace fancontrol {

std::filesystem::path StateFileFromEnvironment() {
  // Without a folder there is no state file, rather than one in the working folder.
  const std::filesystem::path folder = outside::StateFolderFromEnvironment();
  return folder.empty() ? folder : folder / "fancontrol.state";
}

}  // namespace fancontrol
