#pragma once
// Natural order of names such as hwmon identities: runs of digits compare as numbers, so
// "pwm2" comes before "pwm10" and "nct6798-isa-0290/fan9" before ".../fan10".

#include <string_view>

namespace core {

// Whether `a` comes before `b`; leading zeros aside, the longer digit run is the larger number,
// and names equal as numbers ("pwm02", "pwm2") still have a fixed order.
bool NaturallyBefore(std::string_view a, std::string_view b);

}  // namespace core
