#include "BoardNameFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace boardquery {

std::variant<std::string, BoardNameFailure> ReadBoardName(const std::filesystem::path& sysfsRoot) {
  constexpr std::size_t kMaxBytes = 4096;
  const std::filesystem::path file = sysfsRoot / "class/dmi/id/board_name";
  // Non-blocking and regular files only: a FIFO or a device planted under a test root (or a
  // wrong root) must neither hang the start nor be read without end.
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR ? BoardNameFailure::Missing
                                               : BoardNameFailure::Unreadable;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return BoardNameFailure::Unreadable;
  }
  // One byte more than a name may have, to tell a file that goes on from one that fits.
  std::string text(kMaxBytes + 1, '\0');
  std::size_t used = 0;
  while (used < text.size()) {
    ssize_t got = ::read(fd, text.data() + used, text.size() - used);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return BoardNameFailure::Unreadable;
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  ::close(fd);
  if (used > kMaxBytes) return BoardNameFailure::Unreadable;
  text.resize(used);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace boardquery
