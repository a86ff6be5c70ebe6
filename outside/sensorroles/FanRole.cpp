/*
 * Sorts a fan into cpu, chassis or other from its label and chip name, and converts roles to and
 * from their words and numbers. WordsOf splits a label into lower-case words without trailing
 * digits. HasWord and StartsWithAny test those words and the chip name against fixed lists.
 * FanRoleOf checks in this order: graphics chip, pump words, a cpu word, chassis words, then an
 * unlabelled Super I/O header. FanRoleOfHeader adds the pump role in front of those checks.
 */
#include "FanRole.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>
#include <vector>

namespace sensorroles {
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

bool NamesAPump(const std::vector<std::string>& words) {
  return HasWord(words, {"pump", "aio", "water", "wp"});
}

}  // namespace

const char* FanRoleName(FanRole role) {
  switch (role) {
    case FanRole::Cpu:
      return "cpu";
    case FanRole::Chassis:
      return "chassis";
    case FanRole::Pump:
      return "pump";
    case FanRole::Other:
      break;
  }
  return "other";
}

std::optional<FanRole> ParseFanRole(std::string_view name) {
  // Pump is in this list, so the word "pump" parses even though FanRoleOf never returns it.
  for (FanRole role : {FanRole::Cpu, FanRole::Chassis, FanRole::Other, FanRole::Pump})
    if (name == FanRoleName(role)) return role;
  return std::nullopt;
}

FanRole FanRoleFromNumber(int number) {
  // Only 0 and 1 map to their own roles; 2, 3 and every other number give Other.
  for (FanRole role : {FanRole::Cpu, FanRole::Chassis})
    if (number == static_cast<int>(role)) return role;
  return FanRole::Other;
}

FanRole FanRoleOf(std::string_view label, std::string_view chip) {
  if (IsGraphicsChip(chip)) return FanRole::Other;
  const std::vector<std::string> words = WordsOf(label);
  if (NamesAPump(words)) return FanRole::Other;
  // This is a prefix test, so both "cpu" and "cpuopt" count as the CPU's.
  if (std::any_of(words.begin(), words.end(),
                  [](const std::string& word) { return word.rfind("cpu", 0) == 0; }))
    return FanRole::Cpu;
  if (HasWord(words, {"chassis", "cha", "sys", "system", "case", "rear", "front", "side", "top"}))
    return FanRole::Chassis;
  // The label "fan3" on chip "nct6798-isa-0290" becomes the single word fan, so Unlabelled holds
  // and the nct6 prefix makes it Chassis.
  if (Unlabelled(words) &&
      StartsWithAny(chip, {"it87", "it86", "nct6", "nct7", "w83", "f71", "f75", "f81"}))
    return FanRole::Chassis;
  return FanRole::Other;
}

bool IsGraphicsChip(std::string_view chip) {
  return StartsWithAny(chip, {"amdgpu", "nouveau", "radeon"});
}

std::optional<FanRole> FanRoleOfHeader(std::string_view header) {
  // Pump words are tested here first, because FanRoleOf turns them into Other.
  if (NamesAPump(WordsOf(header))) return FanRole::Pump;
  // Without a chip, a name that says nothing is Other: that is no answer here.
  const FanRole role = FanRoleOf(header, "");
  if (role == FanRole::Other) return std::nullopt;
  return role;
}

}  // namespace sensorroles
