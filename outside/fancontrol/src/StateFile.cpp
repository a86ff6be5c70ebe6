/*
 * Turns a ServiceState into line-based text and back. FormatState writes a header line, then a
 * "control", a "curve" and a "weights" line for each control, keyed by its index, and a closing
 * "end". ParseState starts from DefaultState(), tokenizes each line, requires the header first,
 * and passes every other keyword line to ReadControlLine. ReadControlLine uses a LineReader to
 * consume typed tokens and overwrite fields of the indexed control. The first fault stops parsing
 * and is reported with its 1-based line number, and a file without "end" is refused.
 */
#include "StateFile.h"

#include "TextTokens.h"

#include <optional>

namespace fancontrol {
namespace {

// The header line must be exactly this word followed by kVersion; ParseState gives kVersion as
// both the lowest and highest allowed version, so no other number passes.
constexpr std::string_view kHeader = "fancontrol-state";
constexpr std::int64_t kVersion = 1;

// Reads the tokens of one line, left to right; the first fault is kept and ends the line.
class LineReader {
 public:
  explicit LineReader(std::vector<outside::Token> tokens) : tokens_(std::move(tokens)) {}

  // Quoted tokens are refused even when they hold digits, so a quoted 5 counts as "missing". The
  // range is inclusive, and the token is consumed before its range is checked.
  std::optional<std::int64_t> Number(const char* what, std::int64_t lowest, std::int64_t highest) {
    if (position_ >= tokens_.size() || tokens_[position_].quoted)
      return Fail(std::string(what) + " missing");
    std::optional<std::int64_t> value = outside::ParseInteger(tokens_[position_++].text);
    if (!value || *value < lowest || *value > highest)
      return Fail(std::string(what) + " must be a number from " + std::to_string(lowest) + " to " +
                  std::to_string(highest));
    return value;
  }

  // Only a quoted token is accepted here, so a bare word in a text position is a fault.
  std::optional<std::string> Text(const char* what) {
    if (position_ >= tokens_.size() || !tokens_[position_].quoted)
      return Fail<std::string>(std::string(what) + " must be a quoted text");
    return tokens_[position_++].text;
  }

  // The word must match exactly and be unquoted; on a mismatch the token is not consumed, but Fail
  // ends the line anyway.
  bool Word(std::string_view expected) {
    if (position_ < tokens_.size() && !tokens_[position_].quoted &&
        tokens_[position_].text == expected) {
      ++position_;
      return true;
    }
    Fail("\"" + std::string(expected) + "\" expected");
    return false;
  }

  // position_ never passes tokens_.size(), because Fail sets it to exactly that, so this cannot
  // underflow; after any fault it is 0.
  std::size_t Remaining() const { return tokens_.size() - position_; }
  const std::string& Fault() const { return fault_; }
  bool Failed() const { return !fault_.empty(); }

 private:
  // Moving position_ to the end makes every later read fail without replacing the first fault.
  // This lets callers do several reads in a row and check Failed once. T defaults to int64 so
  // Number can return the result directly.
  template <typename T = std::int64_t>
  std::optional<T> Fail(std::string fault) {
    if (fault_.empty()) fault_ = std::move(fault);
    position_ = tokens_.size();
    return std::nullopt;
  }

  std::vector<outside::Token> tokens_;
  std::size_t position_ = 0;
  std::string fault_;
};

// One line after its keyword; an empty result means it was read.
std::string ReadControlLine(std::string_view keyword, LineReader& line, ServiceState& state) {
  auto index =
      line.Number("control index", 0, static_cast<std::int64_t>(state.controls.size()) - 1);
  if (!index) return line.Fault();
  // The reference writes straight into state; ParseState drops the whole state on any fault, so
  // partial changes never escape.
  ControlState& control = state.controls[static_cast<std::size_t>(*index)];
  if (keyword == "control") {
    // Word results are ignored here: a missing word sets the fault and empties the line, and the
    // Failed check below catches it.
    line.Word("display");
    auto display = line.Text("display name");
    // The limit is in bytes, not characters, so a 257-byte UTF-8 name is refused even if it shows
    // fewer letters.
    if (display && display->size() > kLongestDisplayName)
      return "display name longer than 256 bytes";
    line.Word("profile");
    auto profile = line.Number("profile", 0, kProfileCount - 1);
    line.Word("ecmode");
    auto ecMode = line.Number("ecmode", 0, 1);
    line.Word("fanstop");
    auto fanStop = line.Number("fanstop", 0, 1);
    // Past this check every optional above holds a value, so the dereferences below cannot be
    // empty.
    if (line.Failed()) return line.Fault();
    control.displayName = *display;
    control.activeProfile = static_cast<std::size_t>(*profile);
    control.ecMode = static_cast<int>(*ecMode);
    control.ecFanStop = *fanStop != 0;
  } else if (keyword == "curve") {
    // Remaining counts the tokens after the index. For example, "curve 0 20 30 50 60 80 100"
    // leaves 6 tokens, which gives 3 points. An odd count, or a point count outside kFewestPoints
    // to kMostPoints, is refused before any parsing.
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
    // The curve is assembled locally and assigned only once every pair has parsed.
    control.userCurve = curve;
  } else {
    // Exactly one token per temperature source must follow the index, so the loop below never runs
    // out of tokens or leaves extras.
    if (line.Remaining() != kTemperatureSources)
      return "weights need one percentage per temperature source (12)";
    // Weights are written into the control one by one; a bad one leaves earlier ones replaced,
    // which is harmless because the whole parse then fails.
    for (unsigned& weight : control.weights) {
      auto value = line.Number("weight", 0, kHighestWeight);
      if (!value) return line.Fault();
      weight = static_cast<unsigned>(*value);
    }
  }
  // Curve and weights counts were checked up front, so this mostly catches extra words after
  // "fanstop" on a control line.
  if (line.Remaining() != 0) return "unexpected words at the end of the line";
  return {};
}

}  // namespace

// Each control gets its three lines in the order and word layout ParseState reads. The display
// name goes through QuoteText so spaces and quotes survive, and ecFanStop is written as 1 or 0.
std::string FormatState(const ServiceState& state) {
  std::string text = std::string(kHeader) + " " + std::to_string(kVersion) + "\n";
  for (std::size_t i = 0; i < state.controls.size(); ++i) {
    const ControlState& control = state.controls[i];
    const std::string index = std::to_string(i);
    text += "control " + index + " display " + outside::QuoteText(control.displayName) +
            " profile " + std::to_string(control.activeProfile) + " ecmode " +
            std::to_string(control.ecMode) + " fanstop " + (control.ecFanStop ? "1" : "0") + "\n";
    text += "curve " + index;
    for (const CurvePoint& point : control.userCurve)
      text += " " + std::to_string(point.temperature) + " " + std::to_string(point.speed);
    text += "\nweights " + index;
    for (unsigned weight : control.weights) text += " " + std::to_string(weight);
    text += "\n";
  }
  return text + "end\n";
}

// Starting from DefaultState() means unlisted controls keep their defaults. It also means the
// number of controls, and so the valid indexes, is fixed by DefaultState.
outside::Expected<ServiceState> ParseState(std::string_view text) {
  ServiceState state = DefaultState();
  std::vector<std::string_view> lines = outside::SplitLines(text);
  bool ended = false;
  bool headed = false;
  // number is 1-based for the messages, hence lines[number - 1].
  for (std::size_t number = 1; number <= lines.size(); ++number) {
    auto fail = [number](const std::string& fault) {
      return outside::Failure{"line " + std::to_string(number) + ": " + fault};
    };
    auto tokens = outside::TokenizeLine(lines[number - 1]);
    if (!tokens) return fail(tokens.Error());
    // Lines with no tokens are skipped anywhere, before the header and after "end" alike.
    if (tokens.Value().empty()) continue;
    if (ended) return fail("text after \"end\"");
    LineReader line(tokens.Value());
    // The keyword is copied and then consumed. When it is quoted, Word fails, but the explicit
    // checks below refuse a quoted keyword before the reader is used further.
    const outside::Token keyword = tokens.Value().front();
    line.Word(keyword.text);
    // The first non-blank line must be the header; anything else means the text is not a state
    // file.
    if (!headed) {
      if (keyword.quoted || keyword.text != kHeader) return fail("not a fan control state file");
      auto version = line.Number("version", kVersion, kVersion);
      if (!version || line.Remaining() != 0) return fail("unknown version");
      headed = true;
      continue;
    }
    // "end" followed by more words is not an end line; it falls through and is reported as an
    // unknown line.
    if (!keyword.quoted && keyword.text == "end" && line.Remaining() == 0) {
      ended = true;
      continue;
    }
    if (keyword.quoted ||
        (keyword.text != "control" && keyword.text != "curve" && keyword.text != "weights"))
      return fail("unknown line \"" + keyword.text + "\"");
    if (std::string fault = ReadControlLine(keyword.text, line, state); !fault.empty())
      return fail(fault);
  }
  // This also covers empty text and a header-only file; the message has no line number because no
  // single line is at fault.
  if (!ended) return outside::Failure{"the file is cut short (no \"end\" line)"};
  return state;
}

}  // namespace fancontrol
