#include "InputFile.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <unistd.h>

namespace sensorfiles {

InputFile::InputFile(std::filesystem::path path) : path_(std::move(path)) { Open(); }

InputFile::~InputFile() { Close(); }

bool InputFile::Open() {
  if (descriptor_ >= 0) return true;
  descriptor_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor_ < 0) openError_ = errno;
  return descriptor_ >= 0;
}

void InputFile::Close() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

std::optional<double> InputFile::Read() {
  if (!Open()) return std::nullopt;
  char text[64];
  const ssize_t size = ::pread(descriptor_, text, sizeof text, 0);
  // A full buffer would be a cut number: no attribute read here is that long.
  std::optional<double> value = size > 0 && static_cast<std::size_t>(size) < sizeof text
                                    ? ParseAttributeNumber(text, static_cast<std::size_t>(size))
                                    : std::nullopt;
  // ENODEV, ENXIO, EIO or nonsense: let go, so the next read finds the file as it is then.
  if (!value) Close();
  return value;
}

std::optional<double> ParseAttributeNumber(const char* text, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i)
    if (text[i] == '\n') size = i;
  while (size > 0 && (text[size - 1] == ' ' || text[size - 1] == '\t')) --size;
  double value = 0;
  auto [end, error] = std::from_chars(text, text + size, value);
  if (size == 0 || error != std::errc{} || end != text + size) return std::nullopt;
  return value;
}

}  // namespace sensorfiles
