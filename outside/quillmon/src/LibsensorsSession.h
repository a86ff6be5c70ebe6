#pragma once
// The only place that talks to libsensors. libsensors keeps process-wide state, so at most one
// session exists at a time.

#include "RawFeature.h"

#include <cstddef>

#include <memory>
#include <vector>

struct sensors_chip_name;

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
  // Reads the subfeatures of Features()[index] the library uses (input, limits, alarms and
  // fault), each once, with the configuration's compute lines applied.
  void ReadValues(std::size_t index);

 private:
  struct Located {
    const sensors_chip_name* chip = nullptr;
    std::vector<int> subfeatureNumbers;  // one per subfeature of the feature, same order
  };

  LibsensorsSession() = default;
  void FindFeatures();

  std::vector<RawFeature> features_;
  std::vector<Located> located_;  // one per feature, same order
};

}  // namespace quillmon
