#pragma once
// Which features a compute line of the sensors configuration changes. libsensors applies those
// lines inside sensors_get_value but does not say which exist, so the readers (the daemon, the
// hardware monitor library) read the same configuration files and find them themselves: the
// features named here are read through libsensors, every other input straight from its sysfs file.
// A mistake here must only ever send a feature through libsensors needlessly, so anything unclear
// counts as "may be computed".

#include "core/support/Expected.h"
#include "SubfeatureReader.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sensorfiles {

struct ComputeStatement {
  std::vector<std::string> chipPatterns;  // of the chip statement above it; empty: any chip
  std::string feature;                    // temp1, in3
};

class ComputeLines {
 public:
  // The compute statements of the files libsensors reads: `configFile` when one is given, else
  // the system's (`systemFolder`/sensors3.conf, or sensors.conf when that is missing, then the
  // files of `systemFolder`/sensors.d in name order, leaving out names that start with a dot).
  static core::Expected<ComputeLines> Load(const std::filesystem::path& configFile,
                                           const std::filesystem::path& systemFolder = "/etc");
  // Every feature of every chip may be computed (the configuration could not be read).
  static ComputeLines Everything();
  // The compute statements of one configuration file's text.
  static std::vector<ComputeStatement> Parse(std::string_view text);

  ComputeLine For(const sensors_chip_name* chip, const std::string& feature) const;
  const std::vector<ComputeStatement>& Statements() const { return statements_; }

 private:
  std::vector<ComputeStatement> statements_;
  bool everything_ = false;
};

}  // namespace sensorfiles
