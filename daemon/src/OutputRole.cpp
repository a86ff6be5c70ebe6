/*
 * Picks a pwm output's fan role: a stored placement wins and is reported as the user's, otherwise
 * the options' rule decides.
 */
#include "OutputRole.h"

#include "DaemonOptions.h"
#include "Placement.h"

#include <string_view>

namespace kelvaned {

sensorroles::FanRole RoleOfOutput(const OutputDescription& output) {
  const std::string_view identity = output.identity;
  // Without a slash, find gives npos and substr keeps the whole identity; "chip/pwm2" passes
  // "chip" as the chip.
  return sensorroles::FanRoleOf(output.label, identity.substr(0, identity.find('/')));
}

const char* RoleSourceName(RoleSource source) {
  return source == RoleSource::User ? "user" : "rule";
}

ChosenRole ChooseRole(const OutputDescription& output, const DaemonOptions& options,
                      const std::optional<Placement>& placement) {
  if (placement) return {placement->role, RoleSource::User};
  return {options.RoleFor(output), RoleSource::Rule};
}

}  // namespace kelvaned
