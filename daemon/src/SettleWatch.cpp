#include "SettleWatch.h"

#include <algorithm>

namespace kelvaned {

void SettleWatch::Restart(std::chrono::milliseconds now) {
  stepStart_ = now;
  samples_.clear();
}

void SettleWatch::Add(std::chrono::milliseconds now, const TachReadings& readings) {
  for (const auto& [tach, rpm] : readings) {
    if (!rpm) continue;
    std::vector<Sample>& samples = samples_[tach];
    samples.push_back({now, *rpm});
    // Only the window is ever looked at.
    const auto old = std::find_if(samples.begin(), samples.end(),
                                  [&](const Sample& s) { return s.at >= now - rule_.window; });
    samples.erase(samples.begin(), old);

    Cadence& cadence = cadence_[tach];
    if (cadence.last && *cadence.last != *rpm) {
      if (cadence.changedAt) {
        const auto gap = now - *cadence.changedAt;
        if (!cadence.shortest || gap < *cadence.shortest) cadence.shortest = gap;
      }
      cadence.changedAt = now;
    }
    cadence.last = *rpm;
  }
}

bool SettleWatch::Settled(const std::string& tach, std::chrono::milliseconds now) const {
  if (now - stepStart_ < rule_.window) return false;
  auto found = samples_.find(tach);
  if (found == samples_.end()) return false;
  double lowest = 0;
  double highest = 0;
  bool any = false;
  for (const Sample& sample : found->second) {
    if (sample.at < now - rule_.window) continue;
    lowest = any ? std::min(lowest, sample.rpm) : sample.rpm;
    highest = any ? std::max(highest, sample.rpm) : sample.rpm;
    any = true;
  }
  return any && highest - lowest <= std::max(rule_.share * highest, rule_.floorRpm);
}

std::optional<double> SettleWatch::Latest(const std::string& tach) const {
  auto found = samples_.find(tach);
  if (found == samples_.end() || found->second.empty()) return std::nullopt;
  return found->second.back().rpm;
}

std::vector<std::string> SettleWatch::Reading() const {
  std::vector<std::string> tachs;
  for (const auto& [tach, samples] : samples_)
    if (!samples.empty()) tachs.push_back(tach);
  return tachs;
}

std::optional<std::chrono::milliseconds> SettleWatch::UpdateInterval(
    const std::string& tach) const {
  auto found = cadence_.find(tach);
  if (found == cadence_.end()) return std::nullopt;
  return found->second.shortest;
}

}  // namespace kelvaned
