#include "BoardNameFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace boardquery {

std::variant<std::string, BoardNameFailure> ReadBoardName(const std::filesystem::path& sysfsRoot) {
  constexpr std::size_t kMaxBytes = 4096;
  const std::filesystem::path file = sysfsRoot / "class/dmi/id/board_name";
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR ? BoardNameFailure::Missing
                                               : BoardNameFailure::Unreadable;
  std::string text(kMaxBytes, '\0');
  std::size_t used = 0;
  while (used < kMaxBytes) {
    ssize_t got = ::read(fd, text.data() + used, kMaxBytes - used);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return BoardNameFailure::Unreadable;
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  ::close(fd);
  text.resize(used);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace boardquery
