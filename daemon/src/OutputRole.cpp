#include "OutputRole.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>
#include <vector>

namespace kelvaned {
namespace {

// The label's words in lower case, each without trailing digits ("CHA_FAN1" -> cha, fan).
std::vector<std::string> WordsOf(std::string_view label) {
  std::vector<std::string> words;
  std::string word;
  auto finish = [&] {
    while (!word.empty() && std::isdigit(static_cast<unsigned char>(word.back()))) word.pop_back();
    if (!word.empty()) words.push_back(word);
    word.clear();
  };
  bool afterLower = false;
  for (char c : label) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte)) {
      // "CpuFan" and "cpu fan" say the same: a change from lower to upper case starts a word.
      if (std::isupper(byte) && afterLower) finish();
      word.push_back(static_cast<char>(std::tolower(byte)));
    } else {
      finish();
    }
    afterLower = std::islower(byte) != 0;
  }
  finish();
  return words;
}

bool HasWord(const std::vector<std::string>& words, std::initializer_list<std::string_view> any) {
  return std::any_of(words.begin(), words.end(), [&](const std::string& word) {
    return std::find(any.begin(), any.end(), word) != any.end();
  });
}

bool StartsWithAny(std::string_view text, std::initializer_list<std::string_view> prefixes) {
  return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
  });
}

// The driver's own name for the header ("pwm2", "fan2") or none: nobody named it.
bool Unlabelled(const std::vector<std::string>& words) {
  return words.empty() || (words.size() == 1 && (words[0] == "pwm" || words[0] == "fan"));
}

}  // namespace

const char* OutputRoleName(OutputRole role) {
  switch (role) {
    case OutputRole::Cpu:
      return "cpu";
    case OutputRole::Chassis:
      return "chassis";
    case OutputRole::Other:
      break;
  }
  return "other";
}

std::optional<OutputRole> ParseOutputRole(std::string_view name) {
  for (OutputRole role : {OutputRole::Cpu, OutputRole::Chassis, OutputRole::Other})
    if (name == OutputRoleName(role)) return role;
  return std::nullopt;
}

OutputRole RoleOfOutput(const OutputDescription& output) {
  const std::string_view identity = output.identity;
  const std::string_view chip = identity.substr(0, identity.find('/'));
  if (StartsWithAny(chip, {"amdgpu", "nouveau", "radeon"})) return OutputRole::Other;
  const std::vector<std::string> words = WordsOf(output.label);
  if (HasWord(words, {"pump", "aio", "water", "wp"})) return OutputRole::Other;
  if (std::any_of(words.begin(), words.end(),
                  [](const std::string& word) { return word.rfind("cpu", 0) == 0; }))
    return OutputRole::Cpu;
  if (HasWord(words, {"chassis", "cha", "sys", "system", "case", "rear", "front", "side", "top"}))
    return OutputRole::Chassis;
  if (Unlabelled(words) &&
      StartsWithAny(chip, {"it87", "it86", "nct6", "nct7", "w83", "f71", "f75", "f81"}))
    return OutputRole::Chassis;
  return OutputRole::Other;
}

}  // namespace kelvaned
