/*
 * Serializes read-modify-write of a stored file. ExclusiveLock holds a flock on "<path>.lock" for
 * the rest of UpdateFileLocked. While the lock is held, the function clears dead writers'
 * temporaries, reads the current text, applies the change and writes the result with
 * WriteFileAtomically. The lock is released only when the lock object is destroyed on return.
 */
#include "core/support/LockedUpdate.h"

#include "core/support/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {
namespace {

// Holds the lock file open and locked for the life of the object.
class ExclusiveLock {
 public:
  ~ExclusiveLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
  }

  Status Take(const std::filesystem::path& lockFile) {
    std::error_code error;
    if (lockFile.has_parent_path())
      std::filesystem::create_directories(lockFile.parent_path(), error);
    if (error)
      return Failure{"cannot create " + lockFile.parent_path().string() + ": " + error.message()};
    // O_NOFOLLOW refuses a symlink planted at the lock name. O_NONBLOCK keeps a FIFO there from
    // blocking before fstat refuses it.
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd_ < 0)
      return Failure{"cannot open the lock file " + lockFile.string() + ": " +
                     std::strerror(errno)};
    struct stat status {};
    if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode))
      return Failure{"the lock file " + lockFile.string() + " is not a regular file"};
    // Waits for other holders. An interrupted wait is retried; any other error is returned.
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR)
        return Failure{"cannot lock " + lockFile.string() + ": " + std::strerror(errno)};
    }
    return Done{};
  }

 private:
  int fd_ = -1;
};

}  // namespace

Status UpdateFileLocked(const std::filesystem::path& path, std::size_t maxBytes,
                        const FileChange& change) {
  if (path.empty() || !path.has_filename())
    return Failure{"no file to write: no folder for stored files is known (set HOME)"};
  ExclusiveLock lock;
  if (Status locked = lock.Take(path.string() + ".lock"); !locked) return locked;
  // Under the lock no live writer of ours is between creating and renaming a temporary file.
  RemoveOrphanTemporaries(path);
  auto current = ReadFileIfPresent(path, maxBytes);
  if (!current) return Failure{current.Error()};
  Expected<std::string> changed = change(current.Value());
  if (!changed) return Failure{changed.Error()};
  // An unchanged existing file is not rewritten. An absent file is always written, even when
  // change returns "".
  if (current.Value() && *current.Value() == changed.Value()) return Done{};
  return WriteFileAtomically(path, changed.Value());
}

}  // namespace core
