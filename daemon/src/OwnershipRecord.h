#pragma once
// The record of what every output was before the daemon took it, kept under the run folder so
// the outputs can be given back after a crash:
//   kelvaned-outputs 1
//   output "<identity>" "<path of pwmN>" <duty> <mode>
//   end

#include "Expected.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelvaned {

struct RecordedOutput {
  std::string identity;
  std::string path;  // the pwmN file; pwmN_enable is beside it
  int duty = 0;
  int mode = 0;
  friend bool operator==(const RecordedOutput&, const RecordedOutput&) = default;
};

std::string FormatOwnershipRecord(const std::vector<RecordedOutput>& outputs);

// A cut or malformed record is refused as a whole, naming the line: giving back half of what
// was taken, or a value from a damaged line, is worse than saying so.
outside::Expected<std::vector<RecordedOutput>> ParseOwnershipRecord(std::string_view text);

}  // namespace kelvaned
