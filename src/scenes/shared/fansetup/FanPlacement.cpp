/*
 * Maps between header kinds and daemon fan purposes, and assigns fans to board headers.
 * PlaceOnHeaders runs in two passes: first each fan's user-chosen header, then the first free
 * header whose kind fits the fan's purpose.
 */
#include "scenes/shared/fansetup/FanPlacement.h"

#include <algorithm>

namespace {

// Other has no header kind, so such a fan is placed only by a user header.
std::optional<HeaderKind> KindFor(fansetup::FanPurpose purpose) {
  switch (purpose) {
    case fansetup::FanPurpose::Cpu:
      return HeaderKind::Cpu;
    case fansetup::FanPurpose::Chassis:
      return HeaderKind::Chassis;
    case fansetup::FanPurpose::Pump:
      return HeaderKind::Pump;
    case fansetup::FanPurpose::Other:
      return std::nullopt;
  }
  // Reached only for a value outside the enum.
  return std::nullopt;
}

}  // namespace

fansetup::FanPurpose PurposeOfHeader(HeaderKind kind) {
  switch (kind) {
    case HeaderKind::Cpu:
      return fansetup::FanPurpose::Cpu;
    case HeaderKind::Chassis:
      return fansetup::FanPurpose::Chassis;
    case HeaderKind::Pump:
      return fansetup::FanPurpose::Pump;
    case HeaderKind::Other:
      return fansetup::FanPurpose::Other;
  }
  return fansetup::FanPurpose::Other;
}

// Example: fans A (user header "CHA1"), B (user header "CHA1") and C (purpose Cpu) on headers
// CPU_FAN and CHA1. A takes CHA1 and B gets nothing, because the header is taken. C takes CPU_FAN.
std::vector<HeaderPlace> PlaceOnHeaders(const std::vector<FanOnBoard>& fans,
                                        const std::vector<BoardHeader>& headers) {
  // Fans left unplaced keep the default-constructed place.
  std::vector<HeaderPlace> places(fans.size());
  std::vector<bool> taken(headers.size(), false);
  for (std::size_t fan = 0; fan < fans.size(); ++fan) {
    // A fan with a user header that is missing or taken is not placed by purpose in the second
    // pass either.
    if (fans[fan].userHeader.empty()) continue;
    const auto header = std::find_if(headers.begin(), headers.end(), [&](const BoardHeader& h) {
      return h.name == fans[fan].userHeader;
    });
    if (header == headers.end()) continue;
    const auto index = static_cast<std::size_t>(header - headers.begin());
    if (taken[index]) continue;
    taken[index] = true;
    // true marks a place the user's header decided.
    places[fan] = {index, true};
  }
  for (std::size_t fan = 0; fan < fans.size(); ++fan) {
    if (!fans[fan].userHeader.empty()) continue;
    const std::optional<HeaderKind> kind = KindFor(fans[fan].purpose);
    if (!kind) continue;
    // Headers are tried in list order, so the first free header of the matching kind wins.
    for (std::size_t index = 0; index < headers.size(); ++index) {
      if (taken[index] || headers[index].kind != *kind) continue;
      taken[index] = true;
      places[fan] = {index, false};
      break;
    }
  }
  return places;
}
