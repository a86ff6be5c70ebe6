/*
 * Writes and reads the daemon's state file, one line per entry between a fixed header and "end".
 * FormatDaemonState walks the maps, so entries come out sorted by identity. ParseDaemonState
 * routes each line by its first word to a reader that fills a DaemonState, and collects a message
 * for each refused line instead of stopping. Fan and calibration lines use the readers and
 * formatters of SetupStateLines.
 */
#include "DaemonState.h"

#include "core/support/TextTokens.h"
#include "SetupStateLines.h"

#include <optional>

namespace kelvaned {
namespace {

constexpr std::string_view kHeader = "kelvaned-state 1";

// A quoted token is never a number, so a quoted 5 fails; both bounds are inclusive.
std::optional<int> Number(const core::Token& token, int lowest, int highest) {
  if (token.quoted) return std::nullopt;
  auto value = core::ParseInteger(token.text);
  if (!value || *value < lowest || *value > highest) return std::nullopt;
  return static_cast<int>(*value);
}

// Each returns the fault, or nothing when the line was taken.
std::optional<std::string> ReadControl(const std::vector<core::Token>& words, DaemonState& state) {
  // A line has 10 words without the owned pair or 12 with it, and each keyword sits at a fixed
  // position with its value right after; withOwned also needs words[10] to be exactly "owned".
  const bool withOwned = words.size() == 12 && words[10].text == "owned";
  if ((words.size() != 10 && !withOwned) || !words[1].quoted || words[2].text != "display" ||
      !words[3].quoted || words[4].text != "profile" || words[6].text != "ecmode" ||
      words[8].text != "fanstop")
    return "expected: control \"identity\" display \"name\" profile P ecmode M fanstop S "
           "owned O";
  auto profile = Number(words[5], 0, static_cast<int>(core::fan::kProfileCount) - 1);
  auto ecMode = Number(words[7], 0, 1);
  auto fanStop = Number(words[9], 0, 1);
  // Written before the firmware kept outputs until asked: the user's settings, so owned.
  auto owned = withOwned ? Number(words[11], 0, 1) : std::optional<int>(1);
  if (!profile) return "profile must be 0 to 4";
  if (!ecMode || !fanStop || !owned) return "ecmode, fanstop and owned must be 0 or 1";
  if (words[3].text.size() > core::fan::kLongestDisplayName) return "the name is too long";
  // Nothing is stored until every value has passed, so a refused line leaves an earlier entry for
  // that identity as it was. A repeated good line overwrites these fields but keeps the curve and
  // weights.
  ControlSettings& control = state.controls[words[1].text];
  control.displayName = words[3].text;
  control.activeProfile = static_cast<std::size_t>(*profile);
  control.ecMode = *ecMode;
  control.ecFanStop = *fanStop != 0;
  control.owned = *owned != 0;
  return std::nullopt;
}

std::optional<std::string> ReadCurve(const std::vector<core::Token>& words, DaemonState& state) {
  if (words.size() < 2 || !words[1].quoted)
    return "expected: curve \"identity\" and 3 or 4 temperature-duty pairs";
  // curve "x" 30 20 50 100 70 255 has 8 words, hence 6 numbers and 3 pairs; an odd count would
  // leave a temperature without its duty.
  const std::size_t numbers = words.size() - 2;
  if (numbers % 2 != 0 || numbers / 2 < core::fan::kFewestPoints ||
      numbers / 2 > core::fan::kMostPoints)
    return "expected: curve \"identity\" and 3 or 4 temperature-duty pairs";
  core::fan::FanCurve curve;
  for (std::size_t i = 2; i < words.size(); i += 2) {
    auto temperature =
        Number(words[i], core::fan::kLowestTemperature, core::fan::kHighestTemperature);
    auto duty = Number(words[i + 1], 0, core::fan::kHighestSpeed);
    if (!temperature || !duty) return "a point is out of range (0..150 degrees, 0..255 duty)";
    curve.push_back({*temperature, *duty});
  }
  // One bad point refuses the whole line. operator[] makes a default, unowned control when no
  // control line named this identity.
  state.controls[words[1].text].userCurve = core::fan::NormalizeCurve(std::move(curve));
  return std::nullopt;
}

std::optional<std::string> ReadWeight(const std::vector<core::Token>& words, DaemonState& state) {
  if (words.size() != 4 || !words[1].quoted || !words[2].quoted)
    return "expected: weight \"identity\" \"sensor identity\" percent";
  auto percent = Number(words[3], 0, static_cast<int>(core::fan::kHighestWeight));
  if (!percent) return "a weight must be 0 to 100";
  // Like the curve, a weight for an identity with no control line creates a default control.
  state.controls[words[1].text].weights[words[2].text] = static_cast<unsigned>(*percent);
  return std::nullopt;
}

std::optional<std::string> ReadPlacement(const std::vector<core::Token>& words,
                                         DaemonState& state) {
  if (words.size() != 6 || !words[1].quoted || words[2].text != "header" || !words[3].quoted ||
      words[4].text != "role" || words[5].quoted)
    return "expected: placement \"identity\" header \"name\" role R";
  // CheckedHeaderName's own message becomes this line's fault.
  core::Expected<std::string> header = CheckedHeaderName(words[3].text);
  if (!header) return header.Error();
  std::optional<sensorroles::FanRole> role = sensorroles::ParseFanRole(words[5].text);
  if (!role) return "the role must be cpu, chassis, pump or other";
  state.placements[words[1].text] = {header.Value(), *role};
  return std::nullopt;
}

}  // namespace

// Every control line writes owned explicitly, so a written file never falls back on the old-file
// default of owned. A curve line appears only for a non-empty curve, and "end" comes last because
// ParseDaemonState refuses a file without it.
std::string FormatDaemonState(const DaemonState& state) {
  std::string text{kHeader};
  text += '\n';
  for (const auto& [identity, control] : state.controls) {
    const std::string quoted = core::QuoteText(identity);
    text += "control " + quoted + " display " + core::QuoteText(control.displayName) + " profile " +
            std::to_string(control.activeProfile) + " ecmode " + std::to_string(control.ecMode) +
            " fanstop " + (control.ecFanStop ? "1" : "0") + " owned " +
            (control.owned ? "1" : "0") + '\n';
    if (!control.userCurve.empty()) {
      text += "curve " + quoted;
      for (const core::fan::CurvePoint& point : control.userCurve)
        text += ' ' + std::to_string(point.temperature) + ' ' + std::to_string(point.speed);
      text += '\n';
    }
    for (const auto& [sensor, percent] : control.weights)
      text +=
          "weight " + quoted + ' ' + core::QuoteText(sensor) + ' ' + std::to_string(percent) + '\n';
  }
  for (const auto& [identity, pairing] : state.pairings) text += FormatFanLine(identity, pairing);
  for (const auto& [identity, calibration] : state.calibrations)
    text += FormatCalibrationLine(identity, calibration);
  for (const auto& [identity, placement] : state.placements)
    text += "placement " + core::QuoteText(identity) + " header " +
            core::QuoteText(placement.header) + " role " +
            sensorroles::FanRoleName(placement.role) + '\n';
  text += "end\n";
  return text;
}

core::Expected<ParsedState> ParseDaemonState(std::string_view text) {
  std::vector<std::string_view> lines = core::SplitLines(text);
  // The header must be the first line exactly; nothing before it is allowed.
  if (lines.empty() || lines.front() != kHeader)
    return core::Failure{"not a kelvaned state file (no \"kelvaned-state 1\" first line)"};
  ParsedState parsed;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string where = "line " + std::to_string(i + 1) + ": ";
    auto tokens = core::TokenizeLine(lines[i]);
    if (!tokens) {
      parsed.skipped.push_back(where + tokens.Error());
      continue;
    }
    const std::vector<core::Token>& words = tokens.Value();
    // Blank lines are passed over without a message.
    if (words.empty()) continue;
    // A quoted first word gives an empty keyword and so lands on "unknown entry".
    const std::string& keyword = words[0].quoted ? std::string() : words[0].text;
    // Parsing ends at the first bare "end": lines after it are never read, and "end" followed by
    // more words is an unknown entry.
    if (keyword == "end" && words.size() == 1) return parsed;
    std::optional<std::string> fault;
    if (keyword == "control")
      fault = ReadControl(words, parsed.state);
    else if (keyword == "curve")
      fault = ReadCurve(words, parsed.state);
    else if (keyword == "weight")
      fault = ReadWeight(words, parsed.state);
    else if (keyword == "fan")
      fault = ReadFanLine(words, parsed.state.pairings);
    else if (keyword == "calibration")
      fault = ReadCalibrationLine(words, parsed.state.calibrations);
    else if (keyword == "placement")
      fault = ReadPlacement(words, parsed.state);
    else
      fault = "unknown entry";
    if (fault) parsed.skipped.push_back(where + *fault);
  }
  return core::Failure{"the file is cut short (no \"end\" line)"};
}

}  // namespace kelvaned
