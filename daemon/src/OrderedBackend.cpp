/*
 * Wraps another backend and rebuilds its sensor list after every refresh in the order kept by
 * SensorOrder. Arrange first lets the order learn what was seen this time. It then copies the
 * present sensors by their index into the inner list and adds a placeholder for each known sensor
 * that is missing.
 */
#include "OrderedBackend.h"

#include "Log.h"

namespace kelvaned {

// Reverses KindName for the five listed kinds. Any other name becomes Other.
SensorKind KindFromName(const std::string& name) {
  for (SensorKind kind : {SensorKind::Temperature, SensorKind::Fan, SensorKind::Voltage,
                          SensorKind::Power, SensorKind::Current})
    if (name == KindName(kind)) return kind;
  return SensorKind::Other;
}

OrderedBackend::OrderedBackend(std::unique_ptr<Backend> inner, std::filesystem::path orderFile)
    : inner_(std::move(inner)), order_(std::move(orderFile)) {
  for (const std::string& problem : order_.Problems()) Log(problem);
  Arrange();
}

void OrderedBackend::Refresh(std::chrono::milliseconds now) {
  inner_->Refresh(now);
  Arrange();
}

void OrderedBackend::KeepReferred(std::function<bool(const std::string&)> referred) {
  referred_ = std::move(referred);
}

void OrderedBackend::Arrange() {
  const std::vector<SensorReading>& found = inner_->Sensors();
  std::vector<core::OrderedSensor> seen;
  seen.reserve(found.size());
  for (const SensorReading& sensor : found)
    seen.push_back({sensor.identity, KindName(sensor.kind), sensor.label});
  core::SensorOrder::Sighting sighting;
  sighting.referred = referred_;
  // Forgetting is allowed only once KeepReferred has supplied a test; until then every gone sensor
  // is kept.
  sighting.mayForget = static_cast<bool>(referred_);
  if (core::Status learnt = order_.Learn(seen, sighting); !learnt) Log(learnt.Error());
  sensors_.clear();
  // seenIndex indexes seen, which was built from found in the same order, so it is also a valid
  // index into found.
  for (const core::SensorOrder::Placed& place : order_.Arrange(seen)) {
    if (place.present) {
      sensors_.push_back(found[place.seenIndex]);
      continue;
    }
    // Known from an earlier run, not there now: listed without a value.
    sensors_.push_back(SensorReading{place.sensor.identity, place.sensor.label,
                                     KindFromName(place.sensor.kind), std::nullopt, std::nullopt,
                                     std::nullopt, std::nullopt, false, true});
  }
}

}  // namespace kelvaned
