#include "SettleWatch.h"

#include <algorithm>
#include <cmath>

namespace kelvaned {
namespace {

// How much wider than the allowed change the readings of a settled window may spread: a tach's
// jitter spreads them, a swinging one spreads them much further.
constexpr double kSpreadShares = 4;
// A slow tach's window holds this many of its readings (in halves: 5 = two and a half), so each
// half of it sees a fresh one.
constexpr int kCadencesPerWindow = 5;

}  // namespace

void SettleWatch::Restart(std::chrono::milliseconds now) {
  stepStart_ = now;
  samples_.clear();
}

void SettleWatch::Add(std::chrono::milliseconds now, const TachReadings& readings) {
  for (const auto& [name, rpm] : readings) {
    if (!rpm) continue;
    const std::string& tach = name;  // a plain reference, for the lambda below
    std::vector<Sample>& samples = samples_[tach];
    samples.push_back({now, *rpm});
    // Only the window is ever looked at.
    const auto old = std::find_if(samples.begin(), samples.end(),
                                  [&](const Sample& s) { return s.at >= now - WindowOf(tach); });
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

std::chrono::milliseconds SettleWatch::WindowOf(const std::string& tach) const {
  std::optional<std::chrono::milliseconds> cadence = UpdateInterval(tach);
  auto found = samples_.find(tach);
  // A reading that has not changed all step long is steady, however seldom the tach reads.
  const bool changed =
      found != samples_.end() &&
      std::any_of(found->second.begin(), found->second.end(),
                  [&](const Sample& sample) { return sample.rpm != found->second.front().rpm; });
  if (!cadence || !changed) return rule_.window;
  return std::max(rule_.window, *cadence * kCadencesPerWindow / 2);
}

std::optional<SettleWatch::Halves> SettleWatch::HalvesOf(const std::string& tach,
                                                         std::chrono::milliseconds now) const {
  const std::chrono::milliseconds window = WindowOf(tach);
  if (now - stepStart_ < window) return std::nullopt;
  auto found = samples_.find(tach);
  if (found == samples_.end()) return std::nullopt;
  const std::chrono::milliseconds middle = now - window / 2;
  double sums[2] = {0, 0};
  int counts[2] = {0, 0};
  Halves halves;
  for (const Sample& sample : found->second) {
    if (sample.at < now - window) continue;
    const bool first = counts[0] + counts[1] == 0;
    halves.lowest = first ? sample.rpm : std::min(halves.lowest, sample.rpm);
    halves.highest = first ? sample.rpm : std::max(halves.highest, sample.rpm);
    const int half = sample.at < middle ? 0 : 1;
    sums[half] += sample.rpm;
    ++counts[half];
  }
  if (counts[0] == 0 || counts[1] == 0) return std::nullopt;
  halves.before = sums[0] / counts[0];
  halves.after = sums[1] / counts[1];
  return halves;
}

bool SettleWatch::Settled(const std::string& tach, std::chrono::milliseconds now,
                          double share) const {
  // The window's first half against its second: a tach's jitter averages out, a speed still on
  // its way does not. Readings that swing wildly around a steady mean are no settled speed
  // either.
  const std::optional<Halves> halves = HalvesOf(tach, now);
  if (!halves) return false;
  const double allowed = std::max(share * halves->highest, rule_.floorRpm);
  const double spread = std::max(kSpreadShares * share * halves->highest, rule_.floorRpm);
  return std::abs(halves->after - halves->before) <= allowed &&
         halves->highest - halves->lowest <= spread;
}

std::optional<double> SettleWatch::Trend(const std::string& tach,
                                         std::chrono::milliseconds now) const {
  const std::optional<Halves> halves = HalvesOf(tach, now);
  if (!halves) return std::nullopt;
  return halves->after - halves->before;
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
