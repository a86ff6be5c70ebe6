/*
 * Writes and reads the state file's text format for per-sensor overrides. SerializeSensorState
 * emits the header, one sensor line per non-empty entry in map order (by kind number, then key)
 * and a closing end line. ParseSensorState checks the header, tokenizes each following line and
 * turns it into a key and overrides through ParseSensorLine. It fails on the first bad line and
 * reports that line's 1-based number. Empty overrides are skipped on writing and rejected on
 * reading, so neither side carries a line that changes nothing.
 */
#include "SensorState.h"

#include "core/support/TextTokens.h"

#include <limits>

namespace quillmon {
namespace {

constexpr std::string_view kHeader = "quillmon-state 1";

// Accepts only an unquoted integer that fits in 32 bits: -5 gives -5, while a quoted "5" or
// 3000000000 fails.
core::Expected<std::int32_t> ParseInt32(const core::Token& token) {
  std::optional<std::int64_t> number = token.quoted ? std::nullopt : core::ParseInteger(token.text);
  if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
      *number > std::numeric_limits<std::int32_t>::max())
    return core::Failure{"'" + token.text + "' is not a 32-bit number"};
  return static_cast<std::int32_t>(*number);
}

// "sensor KIND "KEY" [alert 0|1] [name "TEXT"] [setting1 N] [setting2 N]"
core::Expected<std::pair<SensorStateKey, SensorOverrides>> ParseSensorLine(
    const std::vector<core::Token>& tokens) {
  // At least the word sensor, a kind and a key are needed; fields then follow from token 3 onwards
  // as name-value pairs.
  if (tokens.size() < 3 || tokens[0].text != "sensor" || tokens[0].quoted)
    return core::Failure{"expected 'sensor KIND \"KEY\" ...'"};
  std::optional<std::int64_t> kindNumber =
      tokens[1].quoted ? std::nullopt : core::ParseInteger(tokens[1].text);
  // Only 2, 3 and 4 become a kind; 7 parses as a number but still fails here.
  std::optional<SensorKind> kind = kindNumber ? KindFromNumber(*kindNumber) : std::nullopt;
  if (!kind) return core::Failure{"'" + tokens[1].text + "' is not a sensor kind (2, 3 or 4)"};
  if (!tokens[2].quoted) return core::Failure{"the sensor key must be a quoted text"};

  SensorOverrides overrides;
  for (std::size_t i = 3; i < tokens.size(); i += 2) {
    const core::Token& field = tokens[i];
    if (i + 1 >= tokens.size()) return core::Failure{"'" + field.text + "' has no value"};
    const core::Token& value = tokens[i + 1];
    if (field.quoted) return core::Failure{"expected a field name, found a quoted text"};
    // Each field is taken only while it is still unset, so a second name fails this condition and
    // falls through to the unknown-or-repeated failure below.
    if (field.text == "name" && !overrides.name) {
      if (!value.quoted) return core::Failure{"the name must be a quoted text"};
      // This is the same 31-byte bound that FitName keeps for the 32-byte name fields.
      if (value.text.size() > 31 || value.text.find('\0') != std::string::npos)
        return core::Failure{"the name is longer than 31 bytes or holds a NUL"};
      overrides.name = value.text;
    } else if (field.text == "alert" && !overrides.alertEnabled) {
      if (value.quoted || (value.text != "0" && value.text != "1"))
        return core::Failure{"alert must be 0 or 1"};
      overrides.alertEnabled = value.text == "1";
    } else if ((field.text == "setting1" && !overrides.setting1) ||
               (field.text == "setting2" && !overrides.setting2)) {
      auto number = ParseInt32(value);
      if (!number) return core::Failure{number.Error()};
      (field.text == "setting1" ? overrides.setting1 : overrides.setting2) = number.Value();
    } else {
      return core::Failure{"unknown or repeated field '" + field.text + "'"};
    }
  }
  // A key with no fields would be an entry that changes nothing; the serializer never writes one.
  if (overrides.IsEmpty()) return core::Failure{"the sensor line changes nothing"};
  return std::pair{SensorStateKey{*kind, tokens[2].text}, overrides};
}

}  // namespace

std::string SerializeSensorState(const SensorState& state) {
  std::string text = std::string(kHeader) + "\n";
  for (const auto& [key, overrides] : state) {
    if (overrides.IsEmpty()) continue;
    // The kind is written as its enum number (2, 3 or 4), which KindFromNumber accepts back when
    // parsing.
    text +=
        "sensor " + std::to_string(static_cast<int>(key.first)) + " " + core::QuoteText(key.second);
    if (overrides.alertEnabled)
      text += std::string(" alert ") + (*overrides.alertEnabled ? "1" : "0");
    if (overrides.name) text += " name " + core::QuoteText(*overrides.name);
    if (overrides.setting1) text += " setting1 " + std::to_string(*overrides.setting1);
    if (overrides.setting2) text += " setting2 " + std::to_string(*overrides.setting2);
    text += "\n";
  }
  text += "end\n";
  return text;
}

core::Expected<SensorState> ParseSensorState(std::string_view text) {
  std::vector<std::string_view> lines = core::SplitLines(text);
  // The header carries the format version; any other first line, and an empty text, is refused.
  if (lines.empty() || lines[0] != kHeader)
    return core::Failure{"line 1: expected '" + std::string(kHeader) + "'"};
  SensorState state;
  for (std::size_t n = 1; n < lines.size(); ++n) {
    const std::string where = "line " + std::to_string(n + 1) + ": ";
    // Only blank lines may follow end; anything else means the text is not one complete file.
    if (lines[n] == "end") {
      for (std::size_t rest = n + 1; rest < lines.size(); ++rest)
        if (!lines[rest].empty())
          return core::Failure{"line " + std::to_string(rest + 1) + ": text after 'end'"};
      return state;
    }
    auto tokens = core::TokenizeLine(lines[n]);
    if (!tokens) return core::Failure{where + tokens.Error()};
    auto entry = ParseSensorLine(tokens.Value());
    if (!entry) return core::Failure{where + entry.Error()};
    // A key may appear only once; a second line for the same kind and key fails rather than
    // overriding the first.
    if (!state.emplace(entry.Value().first, entry.Value().second).second)
      return core::Failure{where + "the sensor \"" + entry.Value().first.second +
                           "\" appears twice"};
  }
  // Running out of lines before end is how a file cut off mid-write is recognised.
  return core::Failure{"the file ends without 'end' (cut short?)"};
}

}  // namespace quillmon
