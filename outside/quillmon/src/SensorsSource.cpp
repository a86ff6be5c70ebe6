/*
 * Turns libsensors features into readings of one kind at a time. Open starts a session and keeps
 * it only if at least one feature maps to a reading. Read walks the session's feature list in
 * order, refreshing and mapping only the features whose type matches the requested kind.
 */
#include "SensorsSource.h"

#include "FeatureMapping.h"

namespace quillmon {
namespace {

// Features of type Other never match any kind.
bool IsOfKind(RawFeatureType type, SensorKind kind) {
  switch (kind) {
    case SensorKind::Voltage:
      return type == RawFeatureType::Voltage;
    case SensorKind::Temperature:
      return type == RawFeatureType::Temperature;
    case SensorKind::Fan:
      return type == RawFeatureType::Fan;
  }
  return false;
}

}  // namespace

std::unique_ptr<SensorsSource> SensorsSource::Open() {
  std::unique_ptr<LibsensorsSession> session = LibsensorsSession::Open();
  if (!session) return nullptr;
  for (const RawFeature& feature : session->Features())
    if (MapFeature(feature))  // the input's presence is what counts, not its value
      return std::unique_ptr<SensorsSource>(new SensorsSource(std::move(session)));
  return nullptr;
}

std::vector<SensorReading> SensorsSource::Read(SensorKind kind) {
  std::vector<SensorReading> readings;
  const std::vector<RawFeature>& features = session_->Features();
  for (std::size_t i = 0; i < features.size(); ++i) {
    if (!IsOfKind(features[i].type, kind)) continue;
    // Values are read just before mapping, so attributes of other kinds are not touched on this
    // read; a feature that maps to nothing is dropped.
    session_->ReadValues(i);
    std::optional<SensorReading> reading = MapFeature(features[i]);
    if (reading) readings.push_back(std::move(*reading));
  }
  return readings;
}

}  // namespace quillmon
