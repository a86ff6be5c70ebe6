#pragma once
// What a fan control's settings may be, checked once for every service that stores them (the
// daemon and the in-process engine): each function takes a setter's input and gives back the
// value to store, or the reason it is refused. Stored files are read by their own parsers and
// may hold what was allowed before; these rules guard what a user sets now.

#include "core/fan/FanCurve.h"
#include "core/support/Expected.h"

#include <map>
#include <span>
#include <string>

namespace core::fan {

constexpr std::size_t kProfileCount = 5;  // 0 to 3 fixed, 4 the user's
constexpr std::size_t kUserProfile = 4;
constexpr std::size_t kStandardProfile = 2;       // what a fresh install runs
constexpr unsigned kHighestWeight = 100;          // percent
constexpr std::size_t kLongestDisplayName = 256;  // bytes of UTF-8

// Weights keyed by a temperature sensor's identity; only the weights above 0 are kept.
using SensorWeights = std::map<std::string, unsigned>;

// At most 256 bytes; an empty name is kept, as the rename dialogs may hand one over.
// Any other bytes are kept as given: every place that shows a name escapes or drops what it
// cannot show, and the state files quote them.
Expected<std::string> CheckedDisplayName(std::string name);

// 3 or 4 points within 0..150 degrees and 0..255 duty, stored normalised (NormalizeCurve), so
// what is read back is what the fan follows.
Expected<FanCurve> CheckedUserCurve(FanCurve curve);

// Every weight at most 100 percent, and at least one above 0: a control that follows no
// temperature would run blind.
Status CheckWeights(std::span<const unsigned> percents);
Expected<SensorWeights> CheckedWeights(SensorWeights weights);

Expected<std::size_t> CheckedProfile(std::size_t profile);
Expected<int> CheckedEcMode(int mode);

}  // namespace core::fan
