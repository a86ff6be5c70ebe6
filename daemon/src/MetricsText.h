#pragma once
// The Prometheus text format of one tick, for node_exporter's textfile collector.

#include "OutputDriver.h"

#include <string>

namespace kelvaned {

std::string FormatMetrics(OutputDriver& controller);

}  // namespace kelvaned
