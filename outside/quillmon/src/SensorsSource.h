#pragma once
// Readings of the real chips through libsensors. The chips' features and labels are found once;
// a read of one kind reads that kind's attributes, each once.

#include "LibsensorsSession.h"
#include "SensorSource.h"

#include <memory>

namespace quillmon {

class SensorsSource : public SensorSource {
 public:
  // Nothing when libsensors does not start or finds no temperature, voltage or fan.
  static std::unique_ptr<SensorsSource> Open();

  std::vector<SensorReading> Read(SensorKind kind) override;

 private:
  explicit SensorsSource(std::unique_ptr<LibsensorsSession> session)
      : session_(std::move(session)) {}
  std::unique_ptr<LibsensorsSession> session_;
};

}  // namespace quillmon
