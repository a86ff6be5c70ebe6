/*
 * Converts a ServiceState to the line-based text of the state file and back, and updates that file
 * by reading, changing and rewriting it under its lock. ReadState starts from DefaultState and
 * gives each line's tokens to a LineReader; ReadControlLine applies each control, curve or weights
 * line to the control it indexes. FormatState writes every control as all three of its lines and
 * then "end", which ReadState requires before it accepts a text. UpdateStateFile joins the two: it
 * reads what the file holds now, keeps a copy of a text that read with faults, applies the
 * caller's change and writes the formatted result.
 */
#include "StateFile.h"

#include "core/support/LockedUpdate.h"
#include "core/support/AtomicFile.h"
#include "core/support/TextTokens.h"

#include <cstdio>

#include <algorithm>
#include <optional>

namespace fancontrol {
namespace {

constexpr std::string_view kHeader = "fancontrol-state";
constexpr std::int64_t kVersion = 1;
// Given to UpdateFileLocked as its size limit: 1 << 20 is 1,048,576 bytes.
constexpr std::size_t kLargestStateFile = 1 << 20;

// Reads the tokens of one line, left to right; the first fault is kept and ends the line.
class LineReader {
 public:
  explicit LineReader(std::vector<core::Token> tokens) : tokens_(std::move(tokens)) {}

  // Takes the next unquoted token as an integer from lowest to highest inclusive. A quoted token,
  // a missing one, text that does not parse or a value out of range each fails the line; for
  // example, Number("ecmode", 0, 1) on "2" records "ecmode must be a number from 0 to 1".
  std::optional<std::int64_t> Number(const char* what, std::int64_t lowest, std::int64_t highest) {
    if (position_ >= tokens_.size() || tokens_[position_].quoted)
      return Fail(std::string(what) + " missing");
    std::optional<std::int64_t> value = core::ParseInteger(tokens_[position_++].text);
    if (!value || *value < lowest || *value > highest)
      return Fail(std::string(what) + " must be a number from " + std::to_string(lowest) + " to " +
                  std::to_string(highest));
    return value;
  }

  // Only a quoted token counts as text, so a bare word where a display name belongs fails the line
  // instead of becoming the name.
  std::optional<std::string> Text(const char* what) {
    if (position_ >= tokens_.size() || !tokens_[position_].quoted)
      return Fail<std::string>(std::string(what) + " must be a quoted text");
    return tokens_[position_++].text;
  }

  // Fails the line on a mismatch but still returns, so callers can chain several reads and check
  // Failed once at the end.
  bool Word(std::string_view expected) {
    if (position_ < tokens_.size() && !tokens_[position_].quoted &&
        tokens_[position_].text == expected) {
      ++position_;
      return true;
    }
    Fail("\"" + std::string(expected) + "\" expected");
    return false;
  }

  // Counts the tokens not yet used; after any fault it is zero, because Fail moves the position to
  // the end.
  std::size_t Remaining() const { return tokens_.size() - position_; }
  const std::string& Fault() const { return fault_; }
  bool Failed() const { return !fault_.empty(); }

 private:
  // Keeps only the first fault and jumps to the end of the tokens, so every later read fails
  // without replacing the message that names the first cause.
  template <typename T = std::int64_t>
  std::optional<T> Fail(std::string fault) {
    if (fault_.empty()) fault_ = std::move(fault);
    position_ = tokens_.size();
    return std::nullopt;
  }

  std::vector<core::Token> tokens_;
  std::size_t position_ = 0;
  std::string fault_;
};

// One line after its keyword; an empty result means it was read.
std::string ReadControlLine(std::string_view keyword, LineReader& line, ServiceState& state,
                            std::vector<std::string>& notes) {
  // The index must name an existing control. With the seven default controls that is 0 to 6; with
  // no controls the highest bound is -1, so every index fails.
  auto index =
      line.Number("control index", 0, static_cast<std::int64_t>(state.controls.size()) - 1);
  if (!index) return line.Fault();
  ControlState& control = state.controls[static_cast<std::size_t>(*index)];
  // The display name, profile, ec mode and fan stop are all read before any of them is assigned,
  // so a fault in one of them leaves the control's earlier values in place.
  if (keyword == "control") {
    line.Word("display");
    auto display = line.Text("display name");
    if (display && display->size() > kLongestDisplayName)
      return "display name longer than 256 bytes";
    line.Word("profile");
    auto profile = line.Number("profile", 0, kProfileCount - 1);
    line.Word("ecmode");
    auto ecMode = line.Number("ecmode", 0, 1);
    line.Word("fanstop");
    auto fanStop = line.Number("fanstop", 0, 1);
    // This also catches a missing display name, so the dereferences below only touch values that
    // were read.
    if (line.Failed()) return line.Fault();
    control.displayName = *display;
    control.activeProfile = static_cast<std::size_t>(*profile);
    control.ecMode = static_cast<int>(*ecMode);
    control.ecFanStop = *fanStop != 0;
  } else if (keyword == "curve") {
    // The tokens after the index are temperature and duty pairs. Six tokens give three points;
    // seven are rejected because the count is odd; the point count must lie between kFewestPoints
    // and kMostPoints.
    std::size_t points = line.Remaining() / 2;
    if (line.Remaining() % 2 != 0 || points < kFewestPoints || points > kMostPoints)
      return "a curve needs 3 or 4 pairs of temperature and duty";
    FanCurve curve;
    for (std::size_t i = 0; i < points; ++i) {
      auto temperature = line.Number("temperature", kLowestTemperature, kHighestTemperature);
      auto speed = line.Number("duty", 0, kHighestSpeed);
      if (line.Failed()) return line.Fault();
      curve.push_back({static_cast<int>(*temperature), static_cast<int>(*speed)});
    }
    // A curve is read left to right by temperature; one stored out of order would be drawn
    // crossing itself while the fan runs by a different reading of it.
    auto byTemperature = [](const CurvePoint& a, const CurvePoint& b) {
      return a.temperature < b.temperature;
    };
    // Equal temperatures count as in order, and stable_sort keeps equal ones as written. For
    // example, 60 128, 40 77, 80 204 becomes 40 77, 60 128, 80 204, and a note is added.
    if (!std::is_sorted(curve.begin(), curve.end(), byTemperature)) {
      std::stable_sort(curve.begin(), curve.end(), byTemperature);
      notes.push_back("the curve of control " + std::to_string(*index) +
                      " was not in order of temperature; its points are sorted");
    }
    control.userCurve = curve;
  } else {
    // Exactly one weight per temperature source must follow the index, so a line with eleven or
    // thirteen numbers fails before any weight is read.
    if (line.Remaining() != kTemperatureSources)
      return "weights need one percentage per temperature source (12)";
    ThermalWeights weights{};
    for (unsigned& weight : weights) {
      auto value = line.Number("weight", 0, kHighestWeight);
      if (!value) return line.Fault();
      weight = static_cast<unsigned>(*value);
    }
    control.weights = weights;
  }
  // Anything left after a line has been read makes the whole line count as skipped.
  if (line.Remaining() != 0) return "unexpected words at the end of the line";
  return {};
}

}  // namespace

std::string FormatState(const ServiceState& state) {
  std::string text = std::string(kHeader) + " " + std::to_string(kVersion) + "\n";
  for (std::size_t i = 0; i < state.controls.size(); ++i) {
    const ControlState& control = state.controls[i];
    const std::string index = std::to_string(i);
    text += "control " + index + " display " + core::QuoteText(control.displayName) + " profile " +
            std::to_string(control.activeProfile) + " ecmode " + std::to_string(control.ecMode) +
            " fanstop " + (control.ecFanStop ? "1" : "0") + "\n";
    text += "curve " + index;
    for (const CurvePoint& point : control.userCurve)
      text += " " + std::to_string(point.temperature) + " " + std::to_string(point.speed);
    text += "\nweights " + index;
    for (unsigned weight : control.weights) text += " " + std::to_string(weight);
    text += "\n";
  }
  return text + "end\n";
}

// The header must come first. Until it has been read, a line that cannot be tokenized, or any
// other non-blank line, fails the whole text instead of being skipped.
core::Expected<StateReading> ReadState(std::string_view text) {
  StateReading reading{DefaultState(), {}, {}};
  std::vector<std::string_view> lines = core::SplitLines(text);
  bool ended = false;
  bool headed = false;
  for (std::size_t number = 1; number <= lines.size(); ++number) {
    const std::string where = "line " + std::to_string(number) + ": ";
    auto skip = [&](const std::string& fault) { reading.skipped.push_back(where + fault); };
    auto tokens = core::TokenizeLine(lines[number - 1]);
    if (!headed && !tokens) return core::Failure{where + tokens.Error()};
    if (!tokens) {
      skip(tokens.Error());
      continue;
    }
    // Blank lines are ignored anywhere, including after "end".
    if (tokens.Value().empty()) continue;
    if (ended) {
      skip("text after \"end\"");
      continue;
    }
    LineReader line(tokens.Value());
    const core::Token keyword = tokens.Value().front();
    // Uses up the keyword. A quoted keyword makes this read fail, but the checks below turn such a
    // line away before the reader is used again.
    line.Word(keyword.text);
    if (!headed) {
      if (keyword.quoted || keyword.text != kHeader)
        return core::Failure{where + "not a fan control state file"};
      // The lowest and highest allowed versions are both kVersion, so only version 1 is accepted.
      auto version = line.Number("version", kVersion, kVersion);
      if (!version || line.Remaining() != 0) return core::Failure{where + "unknown version"};
      headed = true;
      continue;
    }
    // "end" followed by more words does not end the file; it falls through and is skipped below as
    // an unknown line.
    if (!keyword.quoted && keyword.text == "end" && line.Remaining() == 0) {
      ended = true;
      continue;
    }
    if (keyword.quoted ||
        (keyword.text != "control" && keyword.text != "curve" && keyword.text != "weights")) {
      skip("unknown line \"" + keyword.text + "\"");
      continue;
    }
    // A bad line leaves its control's other settings, and every other control, as read.
    std::vector<std::string> notes;
    // Notes are gathered apart from the reading and kept only when the line is read in full.
    if (std::string fault = ReadControlLine(keyword.text, line, reading.state, notes);
        !fault.empty()) {
      skip(fault);
      continue;
    }
    // Each note gets its line number, as skipped lines do.
    for (std::string& note : notes) reading.notes.push_back(where + note);
  }
  // A file cut short may end inside a line that still reads as a valid one.
  if (!ended) return core::Failure{"the file is cut short (no \"end\" line)"};
  return reading;
}

// updated is filled only once change accepts, and it is what the caller gets back after a
// successful write.
core::Expected<ServiceState> UpdateStateFile(const std::filesystem::path& file,
                                             const StateChange& change) {
  ServiceState updated;
  core::Status written = core::UpdateFileLocked(
      file, kLargestStateFile,
      [&](const std::optional<std::string>& text) -> core::Expected<std::string> {
        // With no text, the defaults are changed and written. With a text that is not a state file
        // at all, the defaults are also the starting point once the text has been copied aside.
        ServiceState state = DefaultState();
        if (text) {
          auto reading = ReadState(*text);
          if (!reading || !reading.Value().skipped.empty()) {
            // What could not be read stays in a numbered copy for whoever wants to look at it.
            auto kept = core::KeepDamagedCopy(file, *text);
            // If the copy cannot be made, the update fails, so the damaged text is never
            // overwritten without a copy.
            if (!kept) return core::Failure{kept.Error() + "; nothing written"};
            std::fprintf(stderr, "fancontrol: the damaged state file %s is kept as %s\n",
                         file.c_str(), kept.Value().c_str());
          }
          if (reading) state = std::move(reading.Value().state);
        }
        // A refusal is returned as the failure, and nothing is formatted for writing.
        if (std::optional<std::string> refusal = change(state)) return core::Failure{*refusal};
        updated = state;
        return FormatState(state);
      });
  if (!written) return core::Failure{written.Error()};
  return updated;
}

// Notes about mended curves are dropped, and only the first skipped line is reported.
core::Expected<ServiceState> ParseState(std::string_view text) {
  auto reading = ReadState(text);
  if (!reading) return core::Failure{reading.Error()};
  if (!reading.Value().skipped.empty()) return core::Failure{reading.Value().skipped.front()};
  return std::move(reading.Value().state);
}

}  // namespace fancontrol
