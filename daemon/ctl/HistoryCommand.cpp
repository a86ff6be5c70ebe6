/*
 * Turns the history command's words into a request and the typed name into one listed series.
 * ReadHistoryReply then reads the daemon's answer, which HistoryAsJson or HistoryAsTable writes
 * out. The table takes its unit from the SeriesName that PickSeries chose.
 */
#include "HistoryCommand.h"

#include "ShownText.h"
#include "core/support/Duration.h"

#include <cstdio>
#include <ctime>

namespace kelvanectl {

core::Expected<HistoryRequest> ReadHistoryArguments(const std::vector<std::string>& words) {
  HistoryRequest request;
  bool named = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "--since") {
      if (i + 1 == words.size()) return core::Failure{"--since needs a length, e.g. --since 2h"};
      auto since = core::ParseDuration(words[++i]);
      if (!since) return core::Failure{"--since: " + since.Error()};
      // ParseDuration can give 0, which would ask for an empty span, so it is refused here.
      if (since.Value().count() == 0) return core::Failure{"--since: a length of 0 shows nothing"};
      request.since = since.Value();
    } else if (words[i].rfind("--", 0) == 0) {
      return core::Failure{"history does not know " + words[i] + " (see kelvanectl --help)"};
    } else if (named) {
      return core::Failure{"history shows one series at a time (see kelvanectl --help)"};
    } else {
      request.series = words[i];
      named = true;
    }
  }
  if (!named) return core::Failure{"history needs a sensor or control (see kelvanectl sensors)"};
  return request;
}

core::Expected<SeriesName> PickSeries(const std::vector<SeriesName>& known,
                                      const std::string& wanted) {
  // An exact identity wins even when another series uses that word as a name.
  for (const SeriesName& series : known)
    if (series.identity == wanted) return series;
  std::vector<const SeriesName*> named;
  for (const SeriesName& series : known)
    for (const std::string& name : series.names)
      if (name == wanted) {
        named.push_back(&series);
        // break keeps a series whose label and display name are both `wanted` from counting twice.
        break;
      }
  if (named.empty())
    return core::Failure{"no sensor or control " + Printable(wanted) +
                         " (see kelvanectl sensors and kelvanectl controls)"};
  if (named.size() > 1) {
    std::string identities;
    for (const SeriesName* series : named) identities += ", " + Printable(series->identity);
    // identities starts with ", ", which substr(2) drops: "x" shared by a and b gives: "x" names 2
    // series: a, b; use an identity.
    return core::Failure{"\"" + Printable(wanted) + "\" names " + std::to_string(named.size()) +
                         " series: " + identities.substr(2) + "; use an identity"};
  }
  return *named.front();
}

int ReadHistoryReply(sd_bus_message* reply, HistoryReply& history) {
  // The step comes before the array, so it is read first. After a negative result, the points read
  // so far stay in history.
  int r = sd_bus_message_read(reply, "u", &history.stepSeconds);
  if (r >= 0) r = sd_bus_message_enter_container(reply, 'a', "(tddd)");
  HistoryReply::Point point{};
  while (r >= 0 && (r = sd_bus_message_read(reply, "(tddd)", &point.time, &point.min, &point.avg,
                                            &point.max)) > 0)
    history.points.push_back(point);
  return r >= 0 ? sd_bus_message_exit_container(reply) : r;
}

std::string HistoryAsJson(const HistoryReply& history) {
  std::string text = "[";
  for (std::size_t i = 0; i < history.points.size(); ++i) {
    const HistoryReply::Point& point = history.points[i];
    text += std::string(i ? "," : "") + "\n {\"time\":" + std::to_string(point.time) +
            ",\"min\":" + JsonNumber(point.min) + ",\"avg\":" + JsonNumber(point.avg) +
            ",\"max\":" + JsonNumber(point.max) + "}";
  }
  return text + "\n]\n";
}

std::string HistoryAsTable(const HistoryReply& history, const SeriesName& series) {
  if (history.points.empty()) return "no points in that time\n";
  // The heading matches the rows. "time" plus 17 spaces is 21 characters, the 19-character date
  // and its 2 spaces. Then 7 spaces before "min" right-align it in the 10-wide field.
  std::string text = "time                 " + std::string(7, ' ') + "min" + std::string(9, ' ') +
                     "avg" + std::string(9, ' ') + "max  (every " +
                     std::to_string(history.stepSeconds) + " s)\n";
  for (const HistoryReply::Point& point : history.points) {
    const auto time = static_cast<std::time_t>(point.time);
    std::tm local{};
    // Times are shown in the local time zone.
    localtime_r(&time, &local);
    char line[160];
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    // The unit follows only the max column, and snprintf cuts a row at 159 characters.
    std::snprintf(line, sizeof line, "%s  %10.1f  %10.1f  %10.1f%s\n", when, point.min, point.avg,
                  point.max, series.unit.c_str());
    text += line;
  }
  return text;
}

}  // namespace kelvanectl
