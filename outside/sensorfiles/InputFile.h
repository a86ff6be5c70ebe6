#pragma once
// A sysfs attribute read every refresh (an input, a limit or an alarm). The descriptor stays open
// and each read is one pread at offset 0, which makes sysfs run the driver's show() afresh, so a
// tick opens nothing. A read that fails closes the descriptor: a chip that went away and came
// back at the same path is opened again on the next read (one open per read at most).

#include <filesystem>
#include <optional>

namespace sensorfiles {

class InputFile {
 public:
  // Opens the attribute now; a failed open is retried on the next read.
  explicit InputFile(std::filesystem::path path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The number the attribute holds (first line), or none when it cannot be opened or read or
  // does not hold a number.
  std::optional<double> Read();

  const std::filesystem::path& Path() const { return path_; }
  bool IsOpen() const { return descriptor_ >= 0; }
  // The errno of the last open that failed (0 when none has).
  int OpenError() const { return openError_; }

 private:
  bool Open();
  void Close();

  const std::filesystem::path path_;
  int descriptor_ = -1;
  int openError_ = 0;
};

// The number in a sysfs attribute's text: its first line, a decimal number and nothing else but
// trailing blanks; none otherwise.
std::optional<double> ParseAttributeNumber(const char* text, std::size_t size);

}  // namespace sensorfiles
