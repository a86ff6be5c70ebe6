#pragma once
// `kelvanectl history SERIES [--since 10m|2h|7d] [--json]`: its arguments, which series a name
// means, and the answer as a table or a JSON array of {"time", "min", "avg", "max"}.

#include "core/support/Expected.h"

#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvanectl {

struct HistoryRequest {
  std::string series;  // as typed: an identity, a label or a display name
  std::chrono::seconds since{3600};
};

// The words after "history"; garbage in --since is refused with what is meant.
core::Expected<HistoryRequest> ReadHistoryArguments(const std::vector<std::string>& words);

// A sensor or control as the daemon lists it, for finding the series a name means.
struct SeriesName {
  std::string identity;
  std::vector<std::string> names;  // a sensor's label; a control's display name and fan label
  std::string unit;                // " C", " rpm", "%"...
};

// The one series `wanted` names: an identity wins, else the one whose label or display name it
// is; a name two series share is refused with both identities.
core::Expected<SeriesName> PickSeries(const std::vector<SeriesName>& known,
                                      const std::string& wanted);

struct HistoryReply {
  std::uint32_t stepSeconds = 0;
  struct Point {
    std::uint64_t time;
    double min, avg, max;
  };
  std::vector<Point> points;
};

// Reads the History method's reply; a negative errno when it is malformed.
int ReadHistoryReply(sd_bus_message* reply, HistoryReply& history);
// The points as a JSON array, one object a line.
std::string HistoryAsJson(const HistoryReply& history);
// The points as a table in local time, with the series' unit.
std::string HistoryAsTable(const HistoryReply& history, const SeriesName& series);

}  // namespace kelvanectl
