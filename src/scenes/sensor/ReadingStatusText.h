// What the information panels say when a reading is not a plain reading: a stalled fan, a fan
// whose control lost its temperature source, a sensor that does not read. The words come from
// the language files; the label shows them in the read-outs' warning red.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "hw/ProbeData.h"

namespace gs {
class GsWidget;
class WdgLabel;
}  // namespace gs

// The words for a status; empty for a good reading.
std::string ReadingStatusText(dali::ReadingStatus status);

// The lines "name: why" for the fans of `fanGroup` (0 CPU, 1 chassis, 2 assistant) that do not
// read well. Fans are told apart by the word in their name; when no fan's name tells its group,
// every fan that does not read well is listed.
std::string FanStatusLines(const std::vector<std::pair<std::string, dali::ReadingStatus>>& fans,
                           int fanGroup);

// A wrapping red label in a panel's lower part, empty until given a text.
gs::WdgLabel* NewStatusLabel(gs::GsWidget* panel);
