#include "OutputRole.h"

#include <string_view>

namespace kelvaned {

sensorroles::FanRole RoleOfOutput(const OutputDescription& output) {
  const std::string_view identity = output.identity;
  return sensorroles::FanRoleOf(output.label, identity.substr(0, identity.find('/')));
}

}  // namespace kelvaned
