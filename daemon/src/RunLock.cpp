/*
 * Keeps one daemon per machine with an flock on a lock file, whose content doubles as a run
 * marker. Take opens the file without following links, insists on a regular file and tries a
 * non-blocking exclusive lock; a pid already in the file means the previous holder never called
 * MarkFinished. MarkRunning stores this process's pid before outputs are taken; MarkFinished
 * empties the file. The lock lasts as long as the descriptor, which the destructor closes.
 */
#include "RunLock.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kelvaned {
namespace {

std::optional<pid_t> PidIn(int descriptor) {
  char text[32] = {};
  // At most 31 bytes are read from the start, so the zeroed buffer stays terminated; an empty file
  // yields no pid.
  const ssize_t size = ::pread(descriptor, text, sizeof text - 1, 0);
  if (size <= 0) return std::nullopt;
  pid_t pid = 0;
  // from_chars stops at the newline, so "1234\n" gives 1234; text not starting with digits, zero
  // or a negative gives none.
  auto [end, error] = std::from_chars(text, text + size, pid);
  if (error != std::errc{} || pid <= 0) return std::nullopt;
  return pid;
}

std::string Fault(const std::filesystem::path& file, const char* what) {
  return std::string("cannot ") + what + " " + file.string() + ": " + std::strerror(errno);
}

LockAttempt NoLock(std::string why) { return {std::nullopt, false, std::move(why)}; }

}  // namespace

RunLock::RunLock(std::filesystem::path file, int descriptor, std::optional<pid_t> unfinishedRun)
    : file_(std::move(file)), descriptor_(descriptor), unfinishedRun_(unfinishedRun) {}

RunLock::RunLock(RunLock&& other) noexcept
    : file_(std::move(other.file_)),
      descriptor_(std::exchange(other.descriptor_, -1)),
      unfinishedRun_(other.unfinishedRun_) {}

RunLock::~RunLock() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

LockAttempt RunLock::Take(const std::filesystem::path& runDir) {
  std::error_code error;
  std::filesystem::create_directories(runDir, error);
  const std::filesystem::path file = runDir / "kelvaned.lock";
  // Never through a link: the folder is root's, a link in it would be someone's trick.
  const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (descriptor < 0) return NoLock(Fault(file, "open the lock"));
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return NoLock("refusing the lock " + file.string() + ": not a regular file");
  }
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    // errno is saved because PidIn and close may overwrite it, then restored so Fault reports the
    // lock's error.
    const int cause = errno;
    const std::optional<pid_t> holder = PidIn(descriptor);
    ::close(descriptor);
    // Only EWOULDBLOCK means another process holds the lock; any other flock error is reported as
    // a failure to lock.
    if (cause != EWOULDBLOCK) {
      errno = cause;
      return NoLock(Fault(file, "lock"));
    }
    return {std::nullopt, true,
            "kelvaned is already running" +
                (holder ? " (pid " + std::to_string(*holder) + ")" : std::string()) +
                ": it holds " + file.string()};
  }
  // Read only once the lock is held, so any pid found belongs to a holder that has ended.
  const std::optional<pid_t> unfinished = PidIn(descriptor);
  return {RunLock(file, descriptor, unfinished), false, ""};
}

core::Status RunLock::MarkRunning() {
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Truncating first keeps a shorter pid from leaving digits of a longer one behind.
  if (::ftruncate(descriptor_, 0) != 0 ||
      ::pwrite(descriptor_, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()) ||
      ::fsync(descriptor_) != 0)
    return core::Failure{Fault(file_, "write")};
  return core::Done{};
}

core::Status RunLock::MarkFinished() {
  if (::ftruncate(descriptor_, 0) != 0 || ::fsync(descriptor_) != 0)
    return core::Failure{Fault(file_, "empty")};
  unfinishedRun_.reset();
  return core::Done{};
}

}  // namespace kelvaned
