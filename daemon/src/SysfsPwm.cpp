/*
 * Reads and writes a hwmon pwm file and its _enable sibling through descriptors kept open across
 * calls; a system error closes one so the next call opens it again. Numbers are parsed from the
 * first line with trailing spaces trimmed. FromRecordedPath resolves a stored path before
 * accepting it, and ReadSysfsNumber does a single open, read and close for other attributes.
 */
#include "SysfsPwm.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <regex>
#include <unistd.h>

namespace kelvaned {
namespace {

core::Failure SystemFault(const std::filesystem::path& path, const char* what) {
  return {std::string(what) + " " + path.string() + ": " + std::strerror(errno)};
}

core::Expected<long> ParseNumber(const char* text, std::size_t size,
                                 const std::filesystem::path& path) {
  // The first line: sysfs holds one; a plain file in a test tree may keep an older tail.
  for (std::size_t i = 0; i < size; ++i)
    if (text[i] == '\n') size = i;
  while (size > 0 && text[size - 1] == ' ') --size;
  long value = 0;
  auto [end, error] = std::from_chars(text, text + size, value);
  // Empty text, or anything after the digits such as "12a", fails. from_chars skips no leading
  // spaces and takes no leading '+'.
  if (error != std::errc{} || end != text + size || size == 0)
    return core::Failure{path.string() + " does not hold a number"};
  return value;
}

}  // namespace

SysfsPwm::SysfsPwm(std::string identity, std::filesystem::path pwmFile)
    : identity_(std::move(identity)), pwmFile_(std::move(pwmFile)) {
  duty_.path = pwmFile_;
  // "/sys/.../pwm1" gives "/sys/.../pwm1_enable".
  mode_.path = pwmFile_;
  mode_.path += "_enable";
}

SysfsPwm::~SysfsPwm() {
  Close(duty_);
  Close(mode_);
}

core::Expected<std::unique_ptr<SysfsPwm>> SysfsPwm::FromRecordedPath(std::string identity,
                                                                     const std::string& path) {
  static const std::regex pwmName("pwm[0-9]+");
  std::error_code error;
  // canonical follows symlinks and fails on a missing file. The checks below therefore judge the
  // real location, not the recorded text.
  std::filesystem::path real = std::filesystem::canonical(path, error);
  if (error) return core::Failure{"cannot find " + path + ": " + error.message()};
  const std::string realText = real.string();
  // rfind at position 0 is a prefix test.
  if (realText.rfind("/sys/", 0) != 0 || !std::regex_match(real.filename().string(), pwmName))
    return core::Failure{"refusing " + path + ": not a pwm file under /sys"};
  return std::make_unique<SysfsPwm>(std::move(identity), std::move(real));
}

bool SysfsPwm::Open(OpenFile& file) {
  if (file.descriptor >= 0) return true;
  // Only the first call per file opens it. O_NOFOLLOW refuses a symlink as the final component.
  file.descriptor = ::open(file.path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  return file.descriptor >= 0;
}

void SysfsPwm::Close(OpenFile& file) {
  if (file.descriptor >= 0) ::close(file.descriptor);
  file.descriptor = -1;
}

core::Expected<int> SysfsPwm::ReadNumber(OpenFile& file) {
  if (!Open(file)) return SystemFault(file.path, "cannot open");
  char text[32];
  // Reading at offset 0 on the same descriptor gets a fresh value from sysfs each tick. At most 31
  // bytes are read.
  ssize_t size = ::pread(file.descriptor, text, sizeof text - 1, 0);
  if (size < 0) {
    auto fault = SystemFault(file.path, "cannot read");
    Close(file);  // a chip that went away: open afresh next time
    return fault;
  }
  auto value = ParseNumber(text, static_cast<std::size_t>(size), file.path);
  // A parse failure leaves the descriptor open; only a system error forces a reopen.
  if (!value) return core::Failure{value.Error()};
  return static_cast<int>(value.Value());
}

core::Status SysfsPwm::WriteNumber(OpenFile& file, int value) {
  if (!Open(file)) return SystemFault(file.path, "cannot open");
  std::string text = std::to_string(value) + "\n";
  ssize_t written = ::pwrite(file.descriptor, text.data(), text.size(), 0);
  // A short write fails too, and it closes the descriptor just as an error does.
  if (written != static_cast<ssize_t>(text.size())) {
    auto fault = SystemFault(file.path, "cannot write");
    Close(file);
    return fault;
  }
  return core::Done{};
}

core::Expected<int> SysfsPwm::ReadDuty() { return ReadNumber(duty_); }
core::Expected<int> SysfsPwm::ReadMode() { return ReadNumber(mode_); }
core::Status SysfsPwm::WriteDuty(int duty) { return WriteNumber(duty_, duty); }
core::Status SysfsPwm::WriteMode(int mode) { return WriteNumber(mode_, mode); }

core::Status SysfsPwm::CheckWritable() {
  // Separate write-only opens leave the cached descriptors untouched. The mode file is tried
  // first, and the first failure is returned.
  for (const std::filesystem::path& file : {mode_.path, duty_.path}) {
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
      return core::Failure{"cannot open " + file.string() +
                           " for writing: " + std::strerror(errno)};
    ::close(descriptor);
  }
  return core::Done{};
}

void SysfsPwm::ForgetHandles() {
  Close(duty_);
  Close(mode_);
}

core::Expected<long> ReadSysfsNumber(const std::filesystem::path& file) {
  int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return SystemFault(file, "cannot open");
  char text[32];
  ssize_t size = ::read(descriptor, text, sizeof text - 1);
  // close may change errno before SystemFault reads it, so it is saved and restored around the
  // close.
  int savedErrno = errno;
  ::close(descriptor);
  errno = savedErrno;
  if (size < 0) return SystemFault(file, "cannot read");
  return ParseNumber(text, static_cast<std::size_t>(size), file);
}

}  // namespace kelvaned
