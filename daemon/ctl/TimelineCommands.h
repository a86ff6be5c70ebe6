#pragma once
// kelvanectl's events and alerts: `events [--since D]`, `alerts`, `alert list`, `alert add NAME
// SENSOR above|below VALUE [for DURATION]` and `alert remove NAME`.

#include <string>
#include <vector>

namespace kelvanectl {

bool IsTimelineCommand(const std::string& command);
// Runs one of them (`words` without --json); errors are one line on stderr and status 1.
int RunTimelineCommand(const std::vector<std::string>& words, bool json);

}  // namespace kelvanectl
