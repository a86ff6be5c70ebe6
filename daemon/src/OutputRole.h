#pragma once
// What a pwm output drives, by the one fan role rule over the output's label and its chip (the
// identity's part before the slash); a [control <identity>] section's `role` key in
// kelvaned.conf overrides it (DaemonOptions::RoleFor).

#include "Backend.h"
#include "outside/sensorroles/FanRole.h"

namespace kelvaned {

sensorroles::FanRole RoleOfOutput(const OutputDescription& output);

}  // namespace kelvaned
