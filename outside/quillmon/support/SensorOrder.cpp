/*
 * Keeps a first-seen order of sensors by identity, loaded from and saved to a small text file. The
 * constructor loads the file and collects any trouble in problems_ rather than failing. Learn
 * appends identities not yet known, and Arrange maps a fresh list of seen sensors onto the order,
 * marking learnt sensors that are absent now. In this code entries_ only grows, so a sensor keeps
 * its place once it has been learnt.
 */
#include "SensorOrder.h"

#include "AtomicFile.h"
#include "TextTokens.h"

#include <unordered_map>
#include <unordered_set>

namespace outside {
namespace {

constexpr std::size_t kLargestOrderFile = 1 << 20;
constexpr std::string_view kHeader = "kelvane-sensor-order 1";

}  // namespace

std::string SensorOrder::Format(const std::vector<OrderedSensor>& entries) {
  std::string text(kHeader);
  text += '\n';
  for (const OrderedSensor& entry : entries)
    text += "sensor " + QuoteText(entry.identity) + " " + QuoteText(entry.kind) + " " +
            QuoteText(entry.label) + "\n";
  text += "end\n";
  return text;
}

Expected<std::vector<OrderedSensor>> SensorOrder::Parse(std::string_view text) {
  std::vector<std::string_view> lines = SplitLines(text);
  if (lines.empty() || lines.front() != kHeader)
    return Failure{"it does not start with \"" + std::string(kHeader) + "\""};
  std::vector<OrderedSensor> entries;
  std::unordered_set<std::string> known;
  for (std::size_t number = 1; number < lines.size(); ++number) {
    const std::string where = "line " + std::to_string(number + 1);
    auto tokens = TokenizeLine(lines[number]);
    if (!tokens) return Failure{where + ": " + tokens.Error()};
    const std::vector<Token>& words = tokens.Value();
    // end must stand alone and unquoted; a quoted "end" is read as an ordinary line.
    if (words.size() == 1 && !words[0].quoted && words[0].text == "end") {
      for (std::size_t rest = number + 1; rest < lines.size(); ++rest)
        if (!lines[rest].empty()) return Failure{"text after \"end\""};
      return entries;
    }
    // The identity must not be empty, but kind and label may be empty texts.
    if (words.size() != 4 || words[0].quoted || words[0].text != "sensor" || !words[1].quoted ||
        !words[2].quoted || !words[3].quoted || words[1].text.empty())
      return Failure{where + " is not: sensor \"identity\" \"kind\" \"label\""};
    // A duplicate identity would give one sensor two places, so the file is refused as damaged.
    if (!known.insert(words[1].text).second)
      return Failure{where + " names " + words[1].text + " a second time"};
    entries.push_back({words[1].text, words[2].text, words[3].text});
  }
  return Failure{"it is cut short (no \"end\" line)"};
}

SensorOrder::SensorOrder(std::filesystem::path file) : file_(std::move(file)) {
  // With no file, the order lives in memory for this run only.
  if (file_.empty()) return;
  auto text = ReadFileIfPresent(file_, kLargestOrderFile);
  if (!text) {
    problems_.push_back(text.Error() + "; starting a fresh order");
    return;
  }
  // An empty result means there is no file to load, so the order starts empty and nothing is
  // reported.
  if (!text.Value()) return;
  auto parsed = Parse(*text.Value());
  if (parsed) {
    entries_ = std::move(parsed.Value());
    return;
  }
  std::string problem = "the sensor order " + file_.string() + " is damaged (" + parsed.Error() +
                        "); starting a fresh order";
  auto kept = KeepDamagedCopy(file_, *text.Value());
  problem += kept ? ", the damaged file is kept as " + kept.Value().string()
                  : ", and it could not be kept aside: " + kept.Error();
  problems_.push_back(problem);
}

Status SensorOrder::Learn(const std::vector<OrderedSensor>& seen) {
  std::unordered_set<std::string> known;
  for (const OrderedSensor& entry : entries_) known.insert(entry.identity);
  bool added = false;
  for (const OrderedSensor& sensor : seen)
    if (known.insert(sensor.identity).second) {
      entries_.push_back(sensor);
      added = true;
    }
  // The file is rewritten only when a new identity was added. entries_ keeps the additions even if
  // the write fails, so they hold for the rest of the run.
  if (!added || file_.empty()) return Done{};
  Status written = WriteFileAtomically(file_, Format(entries_), 0644);
  if (!written) return Failure{"the sensor order is not saved: " + written.Error()};
  return Done{};
}

std::vector<SensorOrder::Placed> SensorOrder::Arrange(
    const std::vector<OrderedSensor>& seen) const {
  std::unordered_map<std::string, std::size_t> where;
  // emplace keeps the first index, so an identity that appears twice in seen is placed once, from
  // its first occurrence.
  for (std::size_t i = 0; i < seen.size(); ++i) where.emplace(seen[i].identity, i);
  std::vector<Placed> placed;
  std::unordered_set<std::string> listed;
  for (const OrderedSensor& entry : entries_) {
    auto found = where.find(entry.identity);
    if (found == where.end())
      placed.push_back({entry, false, 0});
    else
      placed.push_back({seen[found->second], true, found->second});
    listed.insert(entry.identity);
  }
  // Sensors not learnt (the file could not be written is no reason to hide them).
  for (std::size_t i = 0; i < seen.size(); ++i)
    if (listed.insert(seen[i].identity).second) placed.push_back({seen[i], true, i});
  return placed;
}

}  // namespace outside
