#pragma once
// The record of what every output was before the daemon took it, kept under the run folder so
// the outputs can be given back after a crash:
//   kelvaned-outputs 2
//   output "<identity>" "<path of pwmN>" <duty> <mode> <check>
//   end
// Each entry carries its own check (FNV-1a of the line before it, 16 hex digits), so a torn or
// damaged file loses only the entries it damaged; the rest can still be given back. Records of
// version 1 (entries without a check) are still read.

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

// What a record holds: every entry that is intact, and a line for each part that is not (a bad
// entry, a missing end, a wrong first line). A value from a damaged line is never used.
struct RecordContents {
  std::vector<RecordedOutput> intact;
  std::vector<std::string> damage;  // "line 3: ...", empty when the whole record is sound
  bool Damaged() const { return !damage.empty(); }
};

RecordContents ReadOwnershipRecord(std::string_view text);

}  // namespace kelvaned
