/*
 * Reads and writes the [alert NAME] sections of a profile document. ReadAlertSection checks the
 * name, requires a sensor and exactly one of above or below, parses the optional for and
 * hysteresis, and rejects any other key. AlertRulesText writes rules back in the same shape so
 * that ReadAlertSection can read them again. Limits are parsed with from_chars and written with
 * %.17g, so a limit survives the round trip unchanged.
 */
#include "AlertConfiguration.h"

#include "core/support/Duration.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace kelvaned {
namespace {

std::optional<double> Decimal(std::string_view text) {
  double value = 0;
  // The whole text must be the number: "80" reads, "80C" fails on its trailing text, an empty text
  // fails, and inf or nan are refused after parsing.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
      !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string Number(double value) {
  char text[32];
  // 17 significant digits are enough for any double to read back exactly, and %g still prints 80
  // as "80".
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

}  // namespace

core::Status CheckAlertName(std::string_view name) {
  const bool typable = std::all_of(name.begin(), name.end(), [](char c) {
    // The cast to unsigned char keeps isalnum defined for bytes above 127.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
  });
  if (name.empty() || name.size() > 64 || !typable)
    return core::Failure{"an alert's name is 1 to 64 letters, digits, '-', '_' or '.'"};
  return core::Done{};
}

core::Expected<std::chrono::seconds> ReadHoldFor(std::string_view text) {
  // A bare "0" is taken here, so zero reads without depending on how ParseDuration treats it.
  if (text == "0") return std::chrono::seconds(0);
  auto length = core::ParseDuration(text);
  if (!length) return core::Failure{length.Error()};
  // Compared as chrono durations, so the unit of the text does not matter: "24h" reads and "25h"
  // fails.
  if (length.Value() > std::chrono::hours(24))
    return core::Failure{"for is at most a day, not " + std::string(text)};
  return length.Value();
}

core::Expected<AlertRule> ReadAlertSection(const core::ProfileDocument& document,
                                           const std::string& section, AlertOrigin origin) {
  AlertRule rule;
  rule.origin = origin;
  // Everything past the "alert " prefix is the name; a section shorter than the prefix would make
  // substr throw std::out_of_range.
  rule.name = section.substr(kAlertSectionPrefix.size());
  if (core::Status named = CheckAlertName(rule.name); !named) return core::Failure{named.Error()};
  const std::string* sensor = document.Find(section, "sensor");
  const std::string* above = document.Find(section, "above");
  const std::string* below = document.Find(section, "below");
  if (!sensor || sensor->empty()) return core::Failure{"sensor is missing"};
  rule.sensor = *sensor;
  // True when both or neither are present, so a rule always has exactly one direction.
  if ((above != nullptr) == (below != nullptr))
    return core::Failure{"give one of above = VALUE or below = VALUE"};
  rule.direction = above ? AlertDirection::Above : AlertDirection::Below;
  // The chosen key's text is the limit: below = -5 gives direction Below and limit -5.
  std::optional<double> limit = Decimal(above ? *above : *below);
  if (!limit) return core::Failure{std::string(above ? "above" : "below") + " must be a number"};
  rule.limit = *limit;
  // for and hysteresis are optional; when missing, they keep AlertRule's defaults of 0 seconds and
  // 2.
  if (const std::string* holdFor = document.Find(section, "for")) {
    auto length = ReadHoldFor(*holdFor);
    if (!length) return core::Failure{"for: " + length.Error()};
    rule.holdFor = length.Value();
  }
  if (const std::string* hysteresis = document.Find(section, "hysteresis")) {
    std::optional<double> margin = Decimal(*hysteresis);
    if (!margin || *margin < 0) return core::Failure{"hysteresis must be a number of 0 or more"};
    rule.hysteresis = *margin;
  }
  // Checked after the known keys, so a bad value of a known key is reported before any unknown
  // key.
  for (const std::string& key : document.KeyNames(section))
    if (key != "sensor" && key != "above" && key != "below" && key != "for" && key != "hysteresis")
      return core::Failure{"unknown key " + key};
  return rule;
}

std::string AlertRulesText(const std::vector<AlertRule>& rules) {
  std::string text;
  // holdFor is written as whole seconds with an "s", or as "0", and ReadHoldFor accepts both
  // forms.
  for (const AlertRule& rule : rules)
    text += "[alert " + rule.name + "]\nsensor = " + rule.sensor + "\n" +
            DirectionName(rule.direction) + " = " + Number(rule.limit) +
            "\nfor = " + (rule.holdFor.count() ? std::to_string(rule.holdFor.count()) + "s" : "0") +
            "\nhysteresis = " + Number(rule.hysteresis) + "\n\n";
  return text;
}

}  // namespace kelvaned
