/*
 * Wraps another source and returns its readings of a kind in the order the sensor order has
 * learnt. Each Read turns the inner readings into (key, kind name, name) entries, lets the order
 * learn any new ones, then walks its arrangement: present sensors are moved out of the inner
 * result by index, and absent ones are rebuilt as failed readings from their stored entry.
 */
#include "OrderedSource.h"

#include <cstdio>

namespace quillmon {

OrderedSource::OrderedSource(std::unique_ptr<SensorSource> inner, std::filesystem::path orderFile)
    : inner_(std::move(inner)), order_(std::move(orderFile)) {
  for (const std::string& problem : order_.Problems())
    std::fprintf(stderr, "quillmon: %s\n", problem.c_str());
}

std::vector<SensorReading> OrderedSource::Read(SensorKind kind) {
  std::vector<SensorReading> found = inner_->Read(kind);
  const std::string kindName = KindName(kind);
  std::vector<core::OrderedSensor> seen;
  seen.reserve(found.size());
  for (const SensorReading& reading : found) seen.push_back({reading.key, kindName, reading.name});
  // Only this kind was read: the known sensors of the others are not gone.
  core::SensorOrder::Sighting sighting;
  sighting.onlyKind = kindName;
  if (core::Status learnt = order_.Learn(seen, sighting); !learnt)
    std::fprintf(stderr, "quillmon: %s\n", learnt.Error().c_str());
  std::vector<SensorReading> ordered;
  for (const core::SensorOrder::Placed& place : order_.Arrange(seen)) {
    // The arrangement covers every kind the order file knows, so entries of other kinds are
    // skipped here.
    if (place.sensor.kind != kindName) continue;
    if (place.present) {
      ordered.push_back(std::move(found[place.seenIndex]));
      continue;
    }
    // A missing sensor keeps its learnt key and label, with value and limits left at zero.
    SensorReading missing;
    missing.kind = kind;
    missing.key = place.sensor.identity;
    missing.name = FitName(place.sensor.label);
    missing.status = ReadingStatus::Failed;
    ordered.push_back(std::move(missing));
  }
  return ordered;
}

}  // namespace quillmon
