// Where each fan output sits on the board picture: on the header the user placed it on, else
// where the role table would expect it (the CPU fan on the CPU's header, chassis fans on the
// chassis headers left to right, a pump on the pump header), as long as a header of that kind is
// free. Other fans have no header of their own until the user places them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "scenes/shared/fansetup/BoardHeaders.h"
#include "system/fansetup/FanDaemon.h"

struct FanOnBoard {
  fansetup::FanPurpose purpose = fansetup::FanPurpose::Other;
  std::string userHeader;  // the user's placement; empty: none
};

struct HeaderPlace {
  std::optional<std::size_t> header;  // index into the board's headers; none: not on the picture
  bool byUser = false;                // the user put it there
};

// One place per fan, in the fans' order. The user's placements come first, in that order (a
// header two fans claim goes to the first; a header the board does not have places nothing);
// then the rest take the first free header of their kind.
std::vector<HeaderPlace> PlaceOnHeaders(const std::vector<FanOnBoard>& fans,
                                        const std::vector<BoardHeader>& headers);

// The purpose a header of this kind gives a fan placed on it.
fansetup::FanPurpose PurposeOfHeader(HeaderKind kind);
