#pragma once
// What a pwm output drives, by the one fan role rule over the output's label and its chip (the
// identity's part before the slash); a [control <identity>] section's `role` key in
// kelvaned.conf overrides it (DaemonOptions::RoleFor), and the user's placement of the fan on
// the board picture overrides both (ChooseRole).

#include "Backend.h"
#include "outside/sensorroles/FanRole.h"

#include <optional>

namespace kelvaned {

struct DaemonOptions;
struct Placement;

sensorroles::FanRole RoleOfOutput(const OutputDescription& output);

// Where a control's role came from: the user's placement, or the rules (kelvaned.conf's, else
// the label and chip's).
enum class RoleSource { User, Rule };

// "user" or "rule", the bus's words.
const char* RoleSourceName(RoleSource source);

struct ChosenRole {
  sensorroles::FanRole role = sensorroles::FanRole::Other;
  RoleSource source = RoleSource::Rule;
};

ChosenRole ChooseRole(const OutputDescription& output, const DaemonOptions& options,
                      const std::optional<Placement>& placement);

}  // namespace kelvaned
