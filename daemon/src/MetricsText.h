#pragma once
// The Prometheus text format of one tick, for node_exporter's textfile collector.

#include "OutputDriver.h"
#include "Timeline.h"

#include <string>

namespace kelvaned {

// `timeline`, when given, adds the alerts' states and the events' counters.
std::string FormatMetrics(OutputDriver& controller, const Timeline* timeline = nullptr);

}  // namespace kelvaned
