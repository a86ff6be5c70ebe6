#pragma once
// Alert rules as text: the `[alert NAME]` sections of kelvaned.conf, and the same sections in
// the state folder's `alerts` file for the rules added over the bus.
//
//   [alert cpu-hot]
//   sensor = k10temp-pci-00c3/temp1
//   above = 80               ; or below = VALUE
//   for = 2s                 ; how long before it starts (0, a number of seconds, or 10s 5m 1h)
//   hysteresis = 3           ; how far back past the limit before it ends (default 2)

#include "AlertEngine.h"
#include "core/support/Expected.h"
#include "core/support/ProfileDocument.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelvaned {

constexpr std::string_view kAlertSectionPrefix = "alert ";

// A name people can type and read: letters, digits, '-', '_' and '.', at most 64.
core::Status CheckAlertName(std::string_view name);

// The rule of section `section` ("alert NAME"), or what is wrong with it.
core::Expected<AlertRule> ReadAlertSection(const core::ProfileDocument& document,
                                           const std::string& section, AlertOrigin origin);

// A "for" value: 0, whole seconds, or a duration (10s, 5m, 1h), up to a day.
core::Expected<std::chrono::seconds> ReadHoldFor(std::string_view text);

// The rules as `[alert NAME]` sections, read back by ReadAlertSection.
std::string AlertRulesText(const std::vector<AlertRule>& rules);

}  // namespace kelvaned
