#pragma once
// Readings from the fan control daemon. The program reads the three kinds one after another on
// every refresh; one snapshot of the daemon serves all three, and the next refresh (a kind asked
// again, or a second gone by) takes a new one. When the daemon cannot be read, every kind reads
// empty, which the monitor shows as failed readings in their places.

#include "DaemonClient.h"
#include "SensorSource.h"

#include <array>
#include <chrono>
#include <memory>
#include <optional>

namespace quillmon {

class DaemonSource : public SensorSource {
 public:
  explicit DaemonSource(std::unique_ptr<DaemonClient> client) : client_(std::move(client)) {}

  std::vector<SensorReading> Read(SensorKind kind) override;

  // How long one snapshot may serve the three kinds of a refresh.
  static constexpr std::chrono::milliseconds kSnapshotLife{1000};

 private:
  bool SnapshotServes(SensorKind kind) const;

  std::unique_ptr<DaemonClient> client_;
  std::optional<DaemonSnapshot> snapshot_;  // none when the last read failed
  std::chrono::steady_clock::time_point taken_;
  std::array<bool, 3> served_{};  // by KindSlot: this snapshot already answered the kind
  bool failureReported_ = false;
};

}  // namespace quillmon
