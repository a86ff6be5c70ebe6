#include "Environment.h"

#include "StateFolder.h"

namespace fancontrol {

std::filesystem::path StateFileFromEnvironment() {
  return outside::StateFolderFromEnvironment() / "fancontrol.state";
}

}  // namespace fancontrol
