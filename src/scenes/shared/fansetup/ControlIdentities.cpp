#include "scenes/shared/fansetup/ControlIdentities.h"

#include <algorithm>
#include <cctype>
#include <string_view>

bool IdentityBefore(const std::string& a, const std::string& b) {
  auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      std::size_t endA = i;
      std::size_t endB = j;
      while (endA < a.size() && digit(a[endA])) ++endA;
      while (endB < b.size() && digit(b[endB])) ++endB;
      std::string_view numberA(a.data() + i, endA - i);
      std::string_view numberB(b.data() + j, endB - j);
      numberA.remove_prefix(std::min(numberA.find_first_not_of('0'), numberA.size()));
      numberB.remove_prefix(std::min(numberB.find_first_not_of('0'), numberB.size()));
      if (numberA.size() != numberB.size()) return numberA.size() < numberB.size();
      if (numberA != numberB) return numberA < numberB;
      i = endA;
      j = endB;
      continue;
    }
    if (a[i] != b[j]) return a[i] < b[j];
    ++i;
    ++j;
  }
  if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
  return a < b;
}

std::vector<std::string> IdentitiesByName(const std::vector<std::string>& serviceNames,
                                          const std::vector<fansetup::DaemonControl>& outputs) {
  std::vector<const fansetup::DaemonControl*> free;
  for (const fansetup::DaemonControl& output : outputs) free.push_back(&output);
  std::stable_sort(free.begin(), free.end(), [](const auto* a, const auto* b) {
    return IdentityBefore(a->control, b->control);
  });
  std::vector<std::string> identities;
  for (const std::string& name : serviceNames) {
    const auto match = std::find_if(free.begin(), free.end(),
                                    [&](const auto* output) { return output->name == name; });
    if (match == free.end()) {
      identities.emplace_back();
      continue;
    }
    identities.push_back((*match)->control);
    free.erase(match);
  }
  return identities;
}
