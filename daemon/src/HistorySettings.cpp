/*
 * Parses the [history] section's keys into HistorySettings, checking each value and leaving the
 * settings as they were whenever a value is refused.
 */
#include "HistorySettings.h"

#include "core/support/Duration.h"

#include <sstream>

namespace kelvaned {
namespace {

constexpr std::chrono::seconds kLongestRecent{24 * 3600};  // a ring per series in memory
constexpr std::chrono::seconds kLongestSpan{10LL * 366 * 24 * 3600};

// "STEP/SPAN": a step of a second to a day that divides a day or is a whole number of days,
// and a span of at least one step.
std::optional<std::string> ReadTier(const std::string& text, HistoryTier& tier) {
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) return "\"" + text + "\" is not STEP/SPAN (say 1m/30d)";
  auto step = core::ParseDuration(text.substr(0, slash));
  if (!step) return step.Error();
  auto span = core::ParseDuration(text.substr(slash + 1));
  if (!span) return span.Error();
  const auto day = std::chrono::seconds(86400);
  // The step must divide 86400: a 7m step (420 s) is refused, while 45s passes (1920 per day).
  if (step.Value().count() == 0 || step.Value() > day || day.count() % step.Value().count() != 0)
    return "a step of " + text.substr(0, slash) + " does not divide a day";
  if (span.Value() < step.Value() || span.Value() > kLongestSpan)
    return "the span " + text.substr(slash + 1) + " must be one step to ten years";
  tier = {step.Value(), span.Value()};
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadHistoryKey(const std::string& key, const std::string& value,
                                          HistorySettings& settings) {
  if (key == "enabled") {
    if (value != "yes" && value != "no") return "enabled must be yes or no";
    settings.enabled = value == "yes";
  } else if (key == "recent") {
    auto recent = core::ParseDuration(value);
    if (!recent) return recent.Error();
    if (recent.Value() > kLongestRecent) return "recent may keep a day at most in memory";
    settings.recent = recent.Value();
  } else if (key == "tiers") {
    std::vector<HistoryTier> tiers;
    std::istringstream words(value);
    // Tiers are separated by whitespace; an empty value reads as no tiers, which makes
    // HistoryStore keep history in memory only.
    for (std::string word; words >> word;) {
      HistoryTier tier{};
      // Any fault returns before settings.tiers is assigned, so one bad tier keeps the old list
      // whole.
      if (auto fault = ReadTier(word, tier)) return fault;
      // Each step must be strictly longer than the one before: "1m/30d 1h/52w" passes, while
      // "1h/1d 1m/30d" is refused.
      if (!tiers.empty() && tier.step <= tiers.back().step)
        return "tiers go from fine to coarse: " + word + " is not coarser than the one before";
      tiers.push_back(tier);
    }
    settings.tiers = std::move(tiers);
  } else {
    return "unknown option";
  }
  return std::nullopt;
}

}  // namespace kelvaned
