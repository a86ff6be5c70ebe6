#include "hw/BoardIdentification.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/DynamicLibrary.h"
#include "platform/ProgramFolder.h"

void IdentifyBoard(const std::filesystem::path& library, char (&boardModel)[kBoardModelSize]) {
  platform::DynamicLibrary boardQuery(library);
  std::memset(boardModel, 0, kBoardModelSize);
  using GetModelFunction = std::int32_t (*)(char* buffer);
  if (auto getModel = boardQuery.Function<GetModelFunction>("GetModel")) getModel(boardModel);
  // A name that filled the whole buffer still ends here.
  boardModel[kBoardModelSize - 1] = '\0';
}

void IdentifyBoard(char (&boardModel)[kBoardModelSize]) {
  IdentifyBoard(std::filesystem::path(platform::ProgramFolder()) / "libboardquery.so", boardModel);
}

namespace {

constexpr std::size_t kDisplayNameLimit = 80;

constexpr std::size_t kDmiReadLimit = 256;

// The first line of a DMI file, without control characters and surrounding blanks. Only a
// regular file is read (a FIFO or a device in its place would block or never end), and only
// its first bytes.
std::string ReadDmiText(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return {};
  std::ifstream in(file, std::ios::binary);
  char buffer[kDmiReadLimit];
  in.read(buffer, sizeof buffer);
  const std::string line(buffer, static_cast<std::size_t>(in.gcount()));
  std::string text;
  for (const char c : line.substr(0, line.find('\n')))
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) text += c;
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string BoardDisplayName() {
  const char* root = std::getenv("KELVANE_SYSFS_ROOT");
  const std::filesystem::path dmi =
      std::filesystem::path(root != nullptr && *root != '\0' ? root : "/sys") / "class/dmi/id";
  const std::string vendor = ReadDmiText(dmi / "board_vendor");
  const std::string name = ReadDmiText(dmi / "board_name");
  std::string shown = vendor.empty() || name.empty() ? vendor + name : vendor + " " + name;
  if (shown.size() <= kDisplayNameLimit) return shown;
  // Cut without splitting a UTF-8 sequence.
  std::size_t cut = kDisplayNameLimit;
  while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
  return shown.substr(0, cut);
}
