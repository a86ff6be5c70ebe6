/*
 * Serves all three kinds of a refresh from one daemon snapshot. Read asks SnapshotServes whether
 * the held snapshot is younger than kSnapshotLife and has not yet answered the kind asked. If not,
 * it reads anew and clears the served marks. A failure, and the recovery after it, is each
 * reported on stderr once per change.
 */
#include "DaemonSource.h"

#include <cstdio>

namespace quillmon {

bool DaemonSource::SnapshotServes(SensorKind kind) const {
  // A kind asked a second time starts a new refresh, so even a young snapshot no longer serves it.
  if (served_[KindSlot(kind)]) return false;
  return std::chrono::steady_clock::now() - taken_ < kSnapshotLife;
}

std::vector<SensorReading> DaemonSource::Read(SensorKind kind) {
  if (!SnapshotServes(kind)) {
    auto snapshot = client_->Read();
    taken_ = std::chrono::steady_clock::now();
    served_ = {};
    if (snapshot) {
      snapshot_ = std::move(snapshot.Value());
      if (failureReported_) std::fprintf(stderr, "quillmon: the fan control daemon reads again\n");
      failureReported_ = false;
    } else {
      snapshot_.reset();
      if (!failureReported_)
        std::fprintf(stderr,
                     "quillmon: cannot read the fan control daemon (%s); its sensors read "
                     "as failed until it is back\n",
                     snapshot.Error().c_str());
      failureReported_ = true;
    }
  }
  served_[KindSlot(kind)] = true;
  if (!snapshot_) return {};
  return ReadingsOf(*snapshot_, kind);
}

}  // namespace quillmon
