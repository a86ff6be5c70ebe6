/*
 * Converts fan purposes and setup states to and from the daemon's words. The purpose table serves
 * both directions, so a word added there is known to both.
 */
#include "system/fansetup/FanDaemon.h"

namespace fansetup {
namespace {

struct PurposeName {
  FanPurpose purpose;
  const char* word;
};
constexpr PurposeName kPurposeNames[] = {{FanPurpose::Cpu, "cpu"},
                                         {FanPurpose::Chassis, "chassis"},
                                         {FanPurpose::Pump, "pump"},
                                         {FanPurpose::Other, "other"}};

}  // namespace

const char* PurposeWord(FanPurpose purpose) {
  for (const PurposeName& name : kPurposeNames)
    if (name.purpose == purpose) return name.word;
  return "other";
}

// Matching is exact and case-sensitive, so "CPU" gives no value.
std::optional<FanPurpose> ParsePurpose(const std::string& word) {
  for (const PurposeName& name : kPurposeNames)
    if (word == name.word) return name.purpose;
  return std::nullopt;
}

// Any word outside these three gives no value, which the bus reader treats as an answer it does
// not understand.
std::optional<SetupState> ParseSetupState(const std::string& word) {
  if (word == "unknown") return SetupState::Unknown;
  if (word == "connected") return SetupState::Connected;
  if (word == "not-connected") return SetupState::NotConnected;
  return std::nullopt;
}

}  // namespace fansetup
