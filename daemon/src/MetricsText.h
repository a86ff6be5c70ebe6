#pragma once
// The Prometheus text format of one tick, for node_exporter's textfile collector.

#include "FanController.h"

#include <string>

namespace kelvaned {

std::string FormatMetrics(FanController& controller);

}  // namespace kelvaned
