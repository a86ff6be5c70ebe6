#pragma once
// How much history the daemon keeps, from kelvaned.conf:
//
//   [history]
//   enabled = yes            ; no: nothing recorded, nothing written
//   recent = 1h              ; every tick (one a second at most) kept in memory this long
//   tiers = 1m/30d           ; then min/avg/max every STEP kept SPAN long, on disk; several
//                            ; tiers from fine to coarse: 1m/30d 1h/52w

#include "HistoryPoints.h"

#include <optional>
#include <string>
#include <vector>

namespace kelvaned {

struct HistorySettings {
  bool enabled = true;
  std::chrono::seconds recent{3600};
  std::vector<HistoryTier> tiers{{std::chrono::seconds(60), std::chrono::seconds(30 * 86400)}};
};

// One key of the [history] section on `settings`; the fault, or nothing (the setting unchanged).
std::optional<std::string> ReadHistoryKey(const std::string& key, const std::string& value,
                                          HistorySettings& settings);

}  // namespace kelvaned
