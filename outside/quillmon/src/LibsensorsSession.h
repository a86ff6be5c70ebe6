#pragma once
// The only place that talks to libsensors. libsensors keeps process-wide state, so at most one
// session exists at a time.

#include "RawFeature.h"

#include <memory>
#include <vector>

namespace quillmon {

class LibsensorsSession {
 public:
  // Nothing when libsensors cannot start (no or broken configuration); says why on stderr.
  static std::unique_ptr<LibsensorsSession> Open();
  ~LibsensorsSession();
  LibsensorsSession(const LibsensorsSession&) = delete;
  LibsensorsSession& operator=(const LibsensorsSession&) = delete;

  // Every feature of every detected chip, with the configuration's labels, compute lines
  // and ignores applied.
  std::vector<RawFeature> ReadFeatures() const;

 private:
  LibsensorsSession() = default;
};

}  // namespace quillmon
