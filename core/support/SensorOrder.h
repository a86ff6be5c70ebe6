#pragma once
// The first-seen order of a machine's sensors, kept by identity in a small file so that lists of
// sensors keep their order across restarts, whatever order the chips are found in. A sensor
// that is not there today keeps its place (with its kind and label, so it can still be listed)
// and the time it was first missed, so that the file does not keep every sensor ever seen:
//
//   - a gone sensor that something refers to (a control's weights in the daemon) is kept;
//   - one nothing refers to is forgotten once it has been gone for kForgetAfter (30 days);
//   - past kMostEntries (1024) entries, the unreferenced gone sensors that have been gone the
//     longest are forgotten first (of those missed at the same time, the later-learnt first),
//     until the file is back to the cap or only present and referred sensors are left.
//
//   kelvane-sensor-order 2
//   sensor "<identity>" "<kind>" "<label>"
//   sensor "<identity>" "<kind>" "<label>" gone <seconds since 1970 when first missed>
//   ...
//   end
//
// A version 1 file (no gone times) is read as well; its missing sensors are timed from the
// first time they are missed after.

#include "core/support/Expected.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

namespace core {

struct OrderedSensor {
  std::string identity;  // e.g. nct6798-isa-0290/temp2
  std::string kind;      // e.g. temperature, fan, voltage
  std::string label;     // as first seen
  bool operator==(const OrderedSensor&) const = default;
};

class SensorOrder {
 public:
  // Reads the file; a missing one starts an empty order. A damaged or unreadable one is kept
  // aside as a numbered .corrupt copy (when it can be read) and a fresh order starts; why is in
  // Problems().
  explicit SensorOrder(std::filesystem::path file);

  const std::vector<OrderedSensor>& Entries() const { return entries_; }
  // What went wrong reading the file, one sentence each; empty when nothing did.
  const std::vector<std::string>& Problems() const { return problems_; }

  static constexpr std::chrono::hours kForgetAfter{24 * 30};
  static constexpr std::size_t kMostEntries = 1024;

  // What a call of Learn saw, beyond the sensors themselves.
  struct Sighting {
    // The one kind `seen` holds (a reader that reads a kind at a time): the known sensors of
    // other kinds are not gone. Empty: `seen` is every sensor there is.
    std::string onlyKind;
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
    // Whether something refers to a gone sensor; empty: nothing does.
    std::function<bool(const std::string& identity)> referred;
    // False while what refers to sensors is not known yet: then nothing is forgotten.
    bool mayForget = true;
  };

  // Appends the sensors of `seen` that are not known yet, in their order, notes which known ones
  // are gone (and which came back), forgets what the header comment says, and writes the file
  // when any of that changed it and there is a file (only then). A failed write keeps the new
  // order in memory.
  Status Learn(const std::vector<OrderedSensor>& seen, const Sighting& sighting);
  // As above, for a reader that sees every sensor there is, now, and nothing refers to any.
  Status Learn(const std::vector<OrderedSensor>& seen);

  // When a known sensor was first missed; none while it is there (or not known).
  std::optional<std::chrono::system_clock::time_point> GoneSince(const std::string& identity) const;

  // `seen` in this order: the known sensors first, in their places (a missing one as its stored
  // entry, flagged as absent), after Learn.
  struct Placed {
    OrderedSensor sensor;
    bool present = false;
    std::size_t seenIndex = 0;  // where it is in `seen` when present
  };
  std::vector<Placed> Arrange(const std::vector<OrderedSensor>& seen) const;

  // Seconds since 1970 when each gone sensor was first missed, by identity.
  using GoneTimes = std::map<std::string, std::int64_t>;
  static std::string Format(const std::vector<OrderedSensor>& entries, const GoneTimes& gone = {});
  static Expected<std::vector<OrderedSensor>> Parse(std::string_view text,
                                                    GoneTimes* gone = nullptr);

 private:
  // Marks the sensors of `seen`'s scope that are missing as gone, and those back as present;
  // true when that changed anything.
  bool NoteGone(const std::vector<OrderedSensor>& seen, const Sighting& sighting);
  // Forgets the gone sensors that may go; true when any did.
  bool Forget(const Sighting& sighting);

  std::filesystem::path file_;
  std::vector<OrderedSensor> entries_;
  GoneTimes gone_;
  std::vector<std::string> problems_;
};

}  // namespace core
