/*
 * Keeps one history per output identity. Failures and counts create an entry on first use, while a
 * success only clears the message of an entry already there, so Of returns null for an output that
 * never failed or was changed.
 */
#include "Findings.h"

namespace kelvaned {

void Findings::TakeRefused(const std::string& identity, std::string why) {
  outputs_[identity].takeRefused = std::move(why);
}

void Findings::Taken(const std::string& identity) {
  auto seen = outputs_.find(identity);
  if (seen != outputs_.end()) seen->second.takeRefused.reset();
}

void Findings::WriteFailed(const std::string& identity, std::string why) {
  outputs_[identity].writeFailing = std::move(why);
}

void Findings::WriteWorked(const std::string& identity) {
  auto seen = outputs_.find(identity);
  if (seen != outputs_.end()) seen->second.writeFailing.reset();
}

void Findings::ModeTakenBack(const std::string& identity) { ++outputs_[identity].modeTakenBack; }

void Findings::DutyChanged(const std::string& identity) { ++outputs_[identity].dutyChanged; }

const OutputHistory* Findings::Of(const std::string& identity) const {
  auto seen = outputs_.find(identity);
  // The pointer stays valid while later entries are added, since std::map never moves its
  // elements.
  return seen == outputs_.end() ? nullptr : &seen->second;
}

}  // namespace kelvaned
