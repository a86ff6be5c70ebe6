/*
 * Reads and writes the fan-pairing and calibration lines of the state file. Each reader checks a
 * whole tokenized line before storing it in the map under the control identity, so a later line
 * for the same control replaces an earlier one. On any mismatch a reader returns an error sentence
 * and leaves the map unchanged. The formatters write the same layout, with identities passed
 * through QuoteText.
 */
#include "SetupStateLines.h"

namespace kelvaned {
namespace {

// No fan turns faster than this; a larger number is a damaged line.
constexpr int kFastestRpm = 100000;

// A quoted token is never a number. Both bounds are inclusive, so 0 and 100 pass for a percent.
std::optional<int> Number(const core::Token& token, int lowest, int highest) {
  if (token.quoted) return std::nullopt;
  auto value = core::ParseInteger(token.text);
  if (!value || *value < lowest || *value > highest) return std::nullopt;
  return static_cast<int>(*value);
}

// "<percent>:<rpm>"
std::optional<std::pair<int, int>> TablePoint(const core::Token& token) {
  // The text is split at the first colon, so "40:900" becomes (40, 900). A point with no colon
  // fails.
  const std::size_t colon = token.text.find(':');
  if (token.quoted || colon == std::string::npos) return std::nullopt;
  auto percent = Number({token.text.substr(0, colon), false}, 0, 100);
  auto rpm = Number({token.text.substr(colon + 1), false}, 0, kFastestRpm);
  if (!percent || !rpm) return std::nullopt;
  return std::pair{*percent, *rpm};
}

}  // namespace

std::optional<std::string> ReadFanLine(const std::vector<core::Token>& words,
                                       std::map<std::string, FanPairing>& pairings) {
  constexpr const char* kExpected =
      "expected: fan \"identity\" connected tach \"fan identity\" ... or fan \"identity\" "
      "not-connected";
  // words[0] is the keyword and is not checked here. words[1] must be the quoted identity, and
  // words[2] a bare state word.
  if (words.size() < 3 || !words[1].quoted || words[2].quoted) return kExpected;
  FanPairing pairing;
  pairing.connected = words[2].text == "connected";
  if (!pairing.connected && words[2].text != "not-connected") return kExpected;
  // From index 3 the words come in pairs: tach, then a quoted fan identity. An odd leftover word
  // fails.
  for (std::size_t i = 3; i < words.size(); i += 2) {
    if (i + 1 >= words.size() || words[i].quoted || words[i].text != "tach" || !words[i + 1].quoted)
      return kExpected;
    pairing.tachs.push_back(words[i + 1].text);
  }
  // A connected fan needs at least one tach, and a not-connected one must have none.
  if (pairing.connected == pairing.tachs.empty())
    return pairing.connected ? "a connected fan needs at least one tach"
                             : "a fan that is not connected has no tach";
  pairings[words[1].text] = std::move(pairing);
  return std::nullopt;
}

std::optional<std::string> ReadCalibrationLine(
    const std::vector<core::Token>& words, std::map<std::string, FanCalibration>& calibrations) {
  constexpr const char* kExpected =
      "expected: calibration \"identity\" stop P start P top RPM table P:RPM ...";
  // Ten words at least means at least one table point after "table". The keywords sit at fixed
  // even positions, with the numbers between them.
  if (words.size() < 10 || !words[1].quoted || words[2].text != "stop" ||
      words[4].text != "start" || words[6].text != "top" || words[8].text != "table")
    return kExpected;
  FanCalibration calibration;
  auto stop = Number(words[3], 0, 100);
  auto start = Number(words[5], 0, 100);
  auto top = Number(words[7], 0, kFastestRpm);
  if (!stop || !start || !top)
    return "stop and start must be 0 to 100 percent, top 0 to 100000 rpm";
  // Equal start and stop duties are accepted.
  if (*start < *stop) return "the start duty lies below the stop duty";
  calibration.stopPercent = *stop;
  calibration.startPercent = *start;
  calibration.topRpm = *top;
  for (std::size_t i = 9; i < words.size(); ++i) {
    auto point = TablePoint(words[i]);
    if (!point) return "a table point must be PERCENT:RPM (0..100, 0..100000)";
    // Duties must rise strictly: 30:600 followed by 30:650 is refused.
    if (!calibration.table.empty() && point->first <= calibration.table.back().first)
      return "the table's duties must rise";
    calibration.table.push_back(*point);
  }
  calibrations[words[1].text] = std::move(calibration);
  return std::nullopt;
}

std::string FormatFanLine(const std::string& control, const FanPairing& pairing) {
  std::string line =
      "fan " + core::QuoteText(control) + (pairing.connected ? " connected" : " not-connected");
  // Each tach is written as its own tach "identity" pair, in the stored order.
  for (const std::string& tach : pairing.tachs) line += " tach " + core::QuoteText(tach);
  return line + '\n';
}

std::string FormatCalibrationLine(const std::string& control, const FanCalibration& calibration) {
  std::string line = "calibration " + core::QuoteText(control) + " stop " +
                     std::to_string(calibration.stopPercent) + " start " +
                     std::to_string(calibration.startPercent) + " top " +
                     std::to_string(calibration.topRpm) + " table";
  // Points are written as percent:rpm separated by spaces, in table order.
  for (const auto& [percent, rpm] : calibration.table)
    line += ' ' + std::to_string(percent) + ':' + std::to_string(rpm);
  return line + '\n';
}

}  // namespace kelvaned
