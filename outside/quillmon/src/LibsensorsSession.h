#pragma once
// The only place that talks to libsensors. libsensors keeps process-wide state, so at most one
// session exists at a time. Inputs and alarms are read every refresh through descriptors kept
// open since the chips were found (one pread each; a feature a compute line of the sensors
// configuration changes goes through libsensors); the limits, which seldom change, when the
// feature is first read and then once a minute.

#include "RawFeature.h"

#include "outside/sensorfiles/ComputeLines.h"
#include "outside/sensorfiles/SubfeatureReader.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace quillmon {

class LibsensorsSession {
 public:
  // Nothing when libsensors cannot start (no or broken configuration); says why on stderr.
  static std::unique_ptr<LibsensorsSession> Open();
  ~LibsensorsSession();
  LibsensorsSession(const LibsensorsSession&) = delete;
  LibsensorsSession& operator=(const LibsensorsSession&) = delete;

  // Every temperature, voltage and fan of every detected chip, with the configuration's labels
  // and ignores applied, found once when the session opens; the values are those of the last
  // ReadValues of each.
  const std::vector<RawFeature>& Features() const { return features_; }
  // Reads the subfeatures of Features()[index] the library uses (input, alarms and fault; the
  // limits when they are due), each once, with the configuration's compute lines applied.
  void ReadValues(std::size_t index);

 private:
  struct Located {
    std::vector<sensorfiles::SubfeatureReader> readers;  // one per subfeature, same order
    std::optional<std::chrono::steady_clock::time_point> limitsReadAt;
  };

  LibsensorsSession() = default;
  void FindFeatures(const sensorfiles::ComputeLines& computeLines);

  std::vector<RawFeature> features_;
  std::vector<Located> located_;  // one per feature, same order
};

}  // namespace quillmon
