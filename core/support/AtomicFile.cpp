/*
 * Reads and writes whole stored files through POSIX descriptors and turns each failure into a
 * Failure text naming the file. A read opens without blocking, uses fstat to check that the file
 * is regular and within maxBytes, then reads in 4096-byte chunks while checking the limit again. A
 * write creates a temporary file beside the target with an exclusive create, writes it, fsyncs it,
 * renames it over the target and then fsyncs the folder. The temporary's name carries the writer's
 * pid, which lets RemoveOrphanTemporaries delete those whose writer has exited.
 */
#include "core/support/AtomicFile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {
namespace {

// Gives the shared message shape: "cannot", the action, the path, then strerror's text for the
// error code.
std::string Describe(const std::filesystem::path& path, const char* action, int error) {
  return "cannot " + std::string(action) + " " + path.string() + ": " + std::strerror(error);
}

// Closes the descriptor on every path out of a function.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  // Hands the descriptor out and forgets it, so the caller can close it and check the result
  // without the destructor closing it a second time.
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Loops because write may store fewer bytes than asked. It retries the rest after a short write
// and retries an interrupted call; any other error returns false with errno left for the caller to
// report.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

// Temporary files are ".<name>.<pid>.<random>" beside the target, so a later start can tell
// which of them belong to a writer that is gone.
std::string TemporaryPrefix(const std::filesystem::path& path) {
  // For "state.ini" this gives ".state.ini.". CreateTemporary and RemoveOrphanTemporaries must
  // both build names through this one function so that their names keep matching.
  return "." + path.filename().string() + ".";
}

std::string RandomSuffix() {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[8] = {};
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // Without the random source the exclusive create still refuses anything planted there.
    static unsigned counter = 0;
    const auto seed = static_cast<unsigned>(::getpid()) * 2654435761u + ++counter;
    for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(seed >> i);
  }
  std::string suffix;
  for (unsigned char byte : bytes) suffix += kLetters[byte % (sizeof kLetters - 1)];
  return suffix;
}

// A new file that did not exist before, made by this call: never an existing file, and never
// the target of a link planted at the name.
int CreateTemporary(const std::filesystem::path& folder, const std::filesystem::path& path,
                    std::filesystem::path& temporary) {
  // Retries only on EEXIST, when the random name is already taken, and gives up after 100 tries.
  // Any other open error returns at once, and temporary still holds the tried name for the
  // caller's message.
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary =
        folder / (TemporaryPrefix(path) + std::to_string(::getpid()) + "." + RandomSuffix());
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

Expected<std::optional<std::string>> ReadFileIfPresent(const std::filesystem::path& path,
                                                       std::size_t maxBytes) {
  // Non-blocking, so a FIFO planted at the path cannot hold the caller; refused below anyway.
  if (path.empty()) return std::optional<std::string>();
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.Get() < 0) {
    if (errno == ENOENT) return std::optional<std::string>();
    return Failure{Describe(path, "open", errno)};
  }
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) return Failure{Describe(path, "read", errno)};
  if (!S_ISREG(status.st_mode))
    return Failure{"cannot read " + path.string() + ": it is " + KindOf(status.st_mode)};
  // Refuses from the size fstat reports, before any memory is used: with maxBytes 4096, a
  // 5000-byte file fails here without a single read.
  if (static_cast<std::uintmax_t>(status.st_size) > maxBytes)
    return Failure{"cannot read " + path.string() + ": it is larger than " +
                   std::to_string(maxBytes) + " bytes"};
  std::string content;
  char chunk[4096];
  for (;;) {
    ssize_t got = ::read(file.Get(), chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Failure{Describe(path, "read", errno)};
    }
    if (got == 0) break;
    // The size may have grown since fstat.
    if (content.size() + static_cast<std::size_t>(got) > maxBytes)
      return Failure{"cannot read " + path.string() + ": it is larger than " +
                     std::to_string(maxBytes) + " bytes"};
    content.append(chunk, static_cast<std::size_t>(got));
  }
  return std::optional<std::string>(std::move(content));
}

Expected<std::string> ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes) {
  auto read = ReadFileIfPresent(path, maxBytes);
  if (!read) return Failure{read.Error()};
  if (!read.Value()) return Failure{Describe(path, "open", ENOENT)};
  return std::move(*read.Value());
}

namespace {

// What the two writers differ in: whether folders are made, and whether an existing file's mode
// is kept.
struct Writing {
  // createFolders makes missing parent folders. keepExistingMode copies a replaced regular file's
  // permission bits. mode applies otherwise.
  bool createFolders = true;
  bool keepExistingMode = true;
  unsigned mode = 0600;
};

Status WriteAtomically(const std::filesystem::path& path, const std::string& content,
                       const Writing& how) {
  if (path.empty() || !path.has_filename())
    return Failure{"no file to write: no folder for stored files is known (set HOME)"};
  std::error_code error;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  if (how.createFolders) {
    std::filesystem::create_directories(folder, error);
    if (error) return Failure{"cannot create " + folder.string() + ": " + error.message()};
  } else if (!std::filesystem::is_directory(folder, error)) {
    return Failure{
        "cannot write " + path.string() + ": the folder " + folder.string() +
        (std::filesystem::exists(folder, error) ? " is not a folder" : " does not exist")};
  }

  std::filesystem::path temporary;
  // The temporary sits in the target's own folder, so the rename stays on one file system and
  // replaces the target in one step.
  FileDescriptor file(CreateTemporary(folder, path, temporary));
  if (file.Get() < 0) return Failure{Describe(temporary, "create", errno)};

  // A replaced file keeps its permissions (unless told otherwise); a new one gets the mode asked
  // for.
  struct stat existing {};
  // lstat rather than stat, so a symlink at path lends no mode. The mask 07777 also keeps the
  // setuid, setgid and sticky bits.
  if (how.keepExistingMode && ::lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
    ::fchmod(file.Get(), existing.st_mode & 07777);
  else if (how.mode != 0600)
    ::fchmod(file.Get(), static_cast<mode_t>(how.mode & 0777));

  // The fsync comes before the rename, so after a crash the name holds either the old content or
  // the complete new content. errno is saved at once because close may change it.
  bool written = WriteAll(file.Get(), content.data(), content.size()) && ::fsync(file.Get()) == 0;
  int writeError = errno;
  // A failing close counts as a failed write only when nothing failed earlier, so the first error
  // is the one reported.
  if (::close(file.Release()) != 0 && written) {
    written = false;
    writeError = errno;
  }
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    int failure = written ? errno : writeError;
    ::unlink(temporary.c_str());
    return Failure{Describe(path, "write", failure)};
  }
  // The rename itself is only durable once the folder entry is on disk.
  FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.Get() >= 0) ::fsync(directory.Get());
  return Done{};
}

}  // namespace

Status WriteFileAtomically(const std::filesystem::path& path, const std::string& content,
                           unsigned newFileMode) {
  return WriteAtomically(path, content, Writing{true, true, newFileMode});
}

Status WriteFileAtomically(const std::filesystem::path& path, const std::string& content,
                           const PublishedFile& published) {
  return WriteAtomically(path, content, Writing{false, false, published.mode});
}

std::size_t RemoveOrphanTemporaries(const std::filesystem::path& path) {
  if (path.empty() || !path.has_filename()) return 0;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  const std::string prefix = TemporaryPrefix(path);
  // The registry's earlier writer named its temporary file "<name>.tmp.<pid>".
  const std::string earlierPrefix = path.filename().string() + ".tmp.";
  std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(folder.c_str()), ::closedir);
  if (!directory) return 0;
  std::size_t removed = 0;
  while (const dirent* entry = ::readdir(directory.get())) {
    const std::string name = entry->d_name;
    std::string rest;
    if (name.starts_with(prefix))
      rest = name.substr(prefix.size());
    else if (name.starts_with(earlierPrefix))
      rest = name.substr(earlierPrefix.size()) + ".";
    else
      continue;
    const std::size_t dot = rest.find('.');
    // Skips a name whose text before the first dot is empty or not all digits, such as
    // ".state.ini.12a.xyz".
    if (dot == 0 || dot == std::string::npos || rest.find_first_not_of("0123456789") != dot)
      continue;
    const pid_t writer = static_cast<pid_t>(std::stol(rest.substr(0, dot)));
    // Signal 0 only probes whether the process exists. A file is kept when the probe succeeds or
    // fails with anything but ESRCH (EPERM means another user's live process). This process's own
    // pid is skipped because one of its threads may be writing.
    if (writer <= 0 || writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH) continue;
    const std::filesystem::path candidate = folder / name;
    struct stat status {};
    // Only plain files owned by the effective user are unlinked; symlinks, folders and other kinds
    // are left alone.
    if (::lstat(candidate.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    if (status.st_uid != ::geteuid()) continue;
    if (::unlink(candidate.c_str()) == 0) ++removed;
  }
  return removed;
}

Expected<std::filesystem::path> KeepDamagedCopy(const std::filesystem::path& path,
                                                const std::string& content) {
  // Tries path.corrupt.1 upwards. O_EXCL lets the first free number win in one step, so a copy
  // made at the same moment is never overwritten.
  for (int number = 1; number <= 999; ++number) {
    const std::filesystem::path copy = path.string() + ".corrupt." + std::to_string(number);
    FileDescriptor file(
        ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.Get() < 0) {
      if (errno == EEXIST) continue;
      return Failure{Describe(copy, "create", errno)};
    }
    if (!WriteAll(file.Get(), content.data(), content.size()) || ::fsync(file.Get()) != 0) {
      const int failure = errno;
      ::unlink(copy.c_str());
      return Failure{Describe(copy, "write", failure)};
    }
    return copy;
  }
  return Failure{"cannot keep a copy of " + path.string() +
                 ": 999 damaged copies are kept already"};
}

}  // namespace core
