#pragma once
// The first-seen order of a machine's sensors, kept by identity in a small file so that lists of
// sensors keep their order across restarts, whatever order the chips are found in. A sensor
// that is not there today keeps its place (with its kind and label, so it can still be listed).
//
//   kelvane-sensor-order 1
//   sensor "<identity>" "<kind>" "<label>"
//   ...
//   end

#include "Expected.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace outside {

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

  // Appends the sensors of `seen` that are not known yet, in their order, and writes the file
  // when there was one (only then). A failed write keeps the new order in memory.
  Status Learn(const std::vector<OrderedSensor>& seen);

  // `seen` in this order: the known sensors first, in their places (a missing one as its stored
  // entry, flagged as absent), after Learn.
  struct Placed {
    OrderedSensor sensor;
    bool present = false;
    std::size_t seenIndex = 0;  // where it is in `seen` when present
  };
  std::vector<Placed> Arrange(const std::vector<OrderedSensor>& seen) const;

  static std::string Format(const std::vector<OrderedSensor>& entries);
  static Expected<std::vector<OrderedSensor>> Parse(std::string_view text);

 private:
  std::filesystem::path file_;
  std::vector<OrderedSensor> entries_;
  std::vector<std::string> problems_;
};

}  // namespace outside
