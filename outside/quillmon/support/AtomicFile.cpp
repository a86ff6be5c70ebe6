/*
 * Reads whole files through raw descriptors and writes them by writing a temporary file, flushing
 * it and renaming it over the target. FileDescriptor ties each descriptor to a scope so that every
 * early return closes it. Release lets the writer close the descriptor itself and check the result
 * of close.
 */
#include "AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace outside {
namespace {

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
  // Hands over ownership; after this the destructor closes nothing.
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // A write may store fewer bytes than asked or be interrupted by a signal, so the loop resumes
    // at the first unwritten byte and retries on EINTR.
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

}  // namespace

Expected<std::string> ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) return Failure{Describe(path, "open", errno)};
  std::string content;
  char chunk[4096];
  for (;;) {
    ssize_t got = ::read(file.Get(), chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Failure{Describe(path, "read", errno)};
    }
    if (got == 0) break;
    // The check runs before each append, so content never grows past maxBytes; an empty file gives
    // an empty string.
    if (content.size() + static_cast<std::size_t>(got) > maxBytes)
      return Failure{path.string() + " is larger than " + std::to_string(maxBytes) + " bytes"};
    content.append(chunk, static_cast<std::size_t>(got));
  }
  return content;
}

Status WriteFileAtomically(const std::filesystem::path& path, const std::string& content) {
  std::error_code error;
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  std::filesystem::create_directories(folder, error);
  if (error) return Failure{"cannot create " + folder.string() + ": " + error.message()};

  // The temporary file sits in the same folder, so the rename stays on one filesystem and replaces
  // path in one step; the leading dot hides it from plain listings.
  std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  FileDescriptor file(::mkstemp(temporary.data()));
  if (file.Get() < 0) return Failure{Describe(temporary, "create", errno)};

  // A replaced file keeps its permissions; a new one stays private to the user (mkstemp).
  struct stat existing;
  if (::stat(path.c_str(), &existing) == 0) ::fchmod(file.Get(), existing.st_mode & 07777);

  bool written = WriteAll(file.Get(), content.data(), content.size()) && ::fsync(file.Get()) == 0;
  // errno is captured here, before close can change it.
  int writeError = errno;
  if (::close(file.Release()) != 0 && written) {
    written = false;
    writeError = errno;
  }
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    // A failed write reports its own error and a failed rename reports the rename's error; either
    // way the temporary file is removed and path is left untouched.
    int failure = written ? errno : writeError;
    ::unlink(temporary.c_str());
    return Failure{Describe(path, "write", failure)};
  }
  // The rename itself is only durable once the folder entry is on disk.
  FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A failing directory fsync is not reported, because the new content is already in place.
  if (directory.Get() >= 0) ::fsync(directory.Get());
  return Done{};
}

}  // namespace outside
