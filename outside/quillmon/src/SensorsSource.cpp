#include "SensorsSource.h"

#include "FeatureMapping.h"

namespace quillmon {

std::unique_ptr<SensorsSource> SensorsSource::Open() {
  std::unique_ptr<LibsensorsSession> session = LibsensorsSession::Open();
  if (!session) return nullptr;
  std::unique_ptr<SensorsSource> source(new SensorsSource(std::move(session)));
  for (SensorKind kind : kAllKinds)
    if (!source->Read(kind).empty()) return source;
  return nullptr;
}

std::vector<SensorReading> SensorsSource::Read(SensorKind kind) {
  std::vector<SensorReading> readings;
  for (const RawFeature& feature : session_->ReadFeatures()) {
    std::optional<SensorReading> reading = MapFeature(feature);
    if (reading && reading->kind == kind) readings.push_back(std::move(*reading));
  }
  return readings;
}

}  // namespace quillmon
