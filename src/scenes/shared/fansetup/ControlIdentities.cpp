#include "scenes/shared/fansetup/ControlIdentities.h"

#include "core/support/NaturalOrder.h"

#include <algorithm>

// Outputs are sorted by natural order of identity; the stable sort keeps the input order for ties.
// Each service name, in order, takes the first free output with that name, and that output is then
// used up. Example: outputs "b10" and "b2" both named pwm1, with service names pwm1, pwm1, fan,
// give b2, b10, "".
std::vector<std::string> IdentitiesByName(const std::vector<std::string>& serviceNames,
                                          const std::vector<fansetup::DaemonControl>& outputs) {
  std::vector<const fansetup::DaemonControl*> free;
  for (const fansetup::DaemonControl& output : outputs) free.push_back(&output);
  std::stable_sort(free.begin(), free.end(), [](const auto* a, const auto* b) {
    return core::NaturallyBefore(a->control, b->control);
  });
  std::vector<std::string> identities;
  for (const std::string& name : serviceNames) {
    const auto match = std::find_if(free.begin(), free.end(),
                                    [&](const auto* output) { return output->name == name; });
    // Unmatched names still get an entry, so the result always has one entry per service name.
    if (match == free.end()) {
      identities.emplace_back();
      continue;
    }
    identities.push_back((*match)->control);
    free.erase(match);
  }
  return identities;
}
