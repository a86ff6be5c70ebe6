#pragma once
// What the daemon has seen of each output while driving it, for the diagnosis (Diagnosis.h): a
// driver refusing to let it take the output, duty writes failing, and someone else (the firmware,
// another fan program) changing the mode or the duty behind its back. Kept for the daemon's run,
// by the output's identity.

#include <map>
#include <optional>
#include <string>

namespace kelvaned {

struct OutputHistory {
  std::optional<std::string> takeRefused;   // why the last take failed; none once one worked
  std::optional<std::string> writeFailing;  // why the last duty write failed; none once one worked
  unsigned modeTakenBack = 0;               // times its mode was found changed from manual
  unsigned dutyChanged = 0;                 // times a duty someone else wrote was found
};

class Findings {
 public:
  void TakeRefused(const std::string& identity, std::string why);
  void Taken(const std::string& identity);
  void WriteFailed(const std::string& identity, std::string why);
  void WriteWorked(const std::string& identity);
  void ModeTakenBack(const std::string& identity);
  void DutyChanged(const std::string& identity);

  // What was seen of the output; none when nothing was.
  const OutputHistory* Of(const std::string& identity) const;

 private:
  std::map<std::string, OutputHistory> outputs_;
};

}  // namespace kelvaned
