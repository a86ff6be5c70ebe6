// The fan headers of the board picture: their names as the board prints them ("CPU_FAN",
// "CHA2", "PUMP") and their centres on the fan level's picture. A board the model store lists
// has them in its entry (FanHeader: the centres as attributes, the names as text); every other
// board shows the generic board, whose headers the role table places.
#pragma once

#include <string>
#include <vector>

#include "platform/Types.h"

// What a header is for, by its name: CPU_FAN and CPU_OPT the CPU's cooler, CHA and SYS the
// case's fans, anything with PUMP a liquid cooler's pump.
enum class HeaderKind { Cpu, Chassis, Pump, Other };

struct BoardHeader {
  std::string name;
  HeaderKind kind = HeaderKind::Other;
  TPoint centre;  // level-picture pixels
};

HeaderKind KindOfHeader(const std::string& name);

// The headers a FanHeader element describes: names separated by blanks, two values (x, y) per
// name. Names without a centre, and a name given twice, are left out.
std::vector<BoardHeader> HeadersFromStore(const std::string& names, const std::vector<int>& values);

// The headers of `board`'s entry in `storeFile`; none when the board is not listed there.
std::vector<BoardHeader> ReadBoardHeaders(const UnicodeString& storeFile,
                                          const UnicodeString& board);

// The generic board's: CPU_FAN above the socket, CHA1 to CHA6 and PUMP along the bottom edge.
std::vector<BoardHeader> GenericBoardHeaders();
