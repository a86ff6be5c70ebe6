/*
 * Finds the fan headers of a board: from its model-store entry, or from the generic layout. Each
 * header gets a kind that is read from its name. HeadersFromStore pairs the space-separated names
 * with x, y value pairs, and ReadBoardHeaders feeds it the FanHeader element's text and integer
 * attributes.
 */
#include "scenes/shared/fansetup/BoardHeaders.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "core/support/TextConversion.h"
#include "outside/sensorroles/GenericBoardSpots.h"
#include "system/ModelStoreEntry.h"

namespace {

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// rfind starting at 0 matches only a prefix.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

// The check is case-insensitive and PUMP is tested first, anywhere in the name. So "cpu_pump"
// gives Pump, "CPU_OPT" gives Cpu, "sys_fan1" gives Chassis and "AIO" gives Other.
HeaderKind KindOfHeader(const std::string& name) {
  const std::string upper = Upper(name);
  if (upper.find("PUMP") != std::string::npos) return HeaderKind::Pump;
  if (StartsWith(upper, "CPU")) return HeaderKind::Cpu;
  if (StartsWith(upper, "CHA") || StartsWith(upper, "SYS")) return HeaderKind::Chassis;
  return HeaderKind::Other;
}

std::vector<BoardHeader> HeadersFromStore(const std::string& names,
                                          const std::vector<int>& values) {
  std::vector<BoardHeader> headers;
  std::istringstream words(names);
  std::string name;
  // The k-th name takes values 2k and 2k+1. The loop stops at the first name without both, so
  // names "CPU_FAN CHA1" with values 10,20,30 give CPU_FAN at 10,20 only.
  for (std::size_t k = 0; words >> name && 2 * k + 1 < values.size(); ++k) {
    // A repeated name keeps its first centre, and the repeat still uses up its pair of values.
    const bool known = std::any_of(headers.begin(), headers.end(),
                                   [&](const BoardHeader& header) { return header.name == name; });
    if (!known)
      headers.push_back({name, KindOfHeader(name), TPoint{values[2 * k], values[2 * k + 1]}});
  }
  return headers;
}

std::vector<BoardHeader> ReadBoardHeaders(const UnicodeString& storeFile,
                                          const UnicodeString& board) {
  std::vector<BoardHeader> headers;
  ReadModelStoreEntry(storeFile, board, [&](const XMLParse& store) {
    const std::vector<UnicodeString> centres = store.GetAttributes(u"FanHeader");
    // An entry without FanHeader attributes leaves the list empty, as does a board the store does
    // not list.
    if (centres.empty()) return;
    headers = HeadersFromStore(core::Utf16ToUtf8(store.GetValue(u"FanHeader")),
                               store.GetIntegerAttributes(u"FanHeader"));
  });
  return headers;
}

// In order: CPU_FAN, then CHA1 upward, then PUMP. Their centres come from the role table.
std::vector<BoardHeader> GenericBoardHeaders() {
  auto at = [](sensorroles::SpotCentre centre) { return TPoint{centre.x, centre.y}; };
  std::vector<BoardHeader> headers{
      {"CPU_FAN", HeaderKind::Cpu, at(sensorroles::GenericCpuFanHeader())}};
  for (int n = 1; n <= sensorroles::kGenericChassisFanHeaders; ++n)
    headers.push_back({"CHA" + std::to_string(n), HeaderKind::Chassis,
                       at(sensorroles::GenericChassisFanHeader(n))});
  headers.push_back(
      {"PUMP", HeaderKind::Pump, at(sensorroles::GenericBoardSpot(sensorroles::SensorRole::Pump))});
  return headers;
}
