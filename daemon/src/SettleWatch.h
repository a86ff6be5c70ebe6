#pragma once
// Whether a fan's speed has settled after a change of duty, from its tach's readings: settled when
// the rpm changed less than a few percent over the last 1.5 s of the step (the mean of the
// window's second half against its first, so a tach's jitter does not count as change). The window
// starts with the step, so the speed before the change never passes for a settled one, and a tach
// that takes a new reading only once a second gets a window long enough for fresh readings in both
// halves of it. No fixed sleep: a fan that answers quickly settles quickly.

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvaned {

using TachReadings = std::map<std::string, std::optional<double>>;

struct SettleRule {
  std::chrono::milliseconds window{1500};
  double share = 0.04;   // of the speed
  double floorRpm = 25;  // a change this small is settled at any speed (a slow fan's jitter)
};

class SettleWatch {
 public:
  explicit SettleWatch(SettleRule rule = {}) : rule_(rule) {}

  // A new step begins now: the readings before it go.
  void Restart(std::chrono::milliseconds now);
  void Add(std::chrono::milliseconds now, const TachReadings& readings);

  // Whether `tach` has settled; false until a whole window of the step has passed. `share`: the
  // change allowed, when it is not the rule's.
  bool Settled(const std::string& tach, std::chrono::milliseconds now) const {
    return Settled(tach, now, rule_.share);
  }
  bool Settled(const std::string& tach, std::chrono::milliseconds now, double share) const;
  // How much the mean of the window's second half lies above its first (negative: below); none
  // until a whole window of the step has passed.
  std::optional<double> Trend(const std::string& tach, std::chrono::milliseconds now) const;
  // The latest reading of the step; none when the tach has not read since it began.
  std::optional<double> Latest(const std::string& tach) const;
  // The tachs that read during this step.
  std::vector<std::string> Reading() const;
  // The shortest time seen between two different readings of `tach` (over every step): how often
  // it takes a new reading, as far as can be told; none until it changed twice.
  std::optional<std::chrono::milliseconds> UpdateInterval(const std::string& tach) const;

 private:
  // The rule's window, or longer for a tach that takes a new reading only now and then.
  std::chrono::milliseconds WindowOf(const std::string& tach) const;
  struct Halves {
    double before = 0, after = 0;  // the means of the window's first and second half
    double lowest = 0, highest = 0;
  };
  std::optional<Halves> HalvesOf(const std::string& tach, std::chrono::milliseconds now) const;
  struct Sample {
    std::chrono::milliseconds at;
    double rpm;
  };
  struct Cadence {
    std::optional<double> last;
    std::optional<std::chrono::milliseconds> changedAt;
    std::optional<std::chrono::milliseconds> shortest;
  };

  SettleRule rule_;
  std::chrono::milliseconds stepStart_{0};
  std::map<std::string, std::vector<Sample>> samples_;
  std::map<std::string, Cadence> cadence_;
};

}  // namespace kelvaned
