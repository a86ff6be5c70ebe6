#pragma once
// A pwm output of a hwmon chip: the files pwmN and pwmN_enable in the chip's sysfs folder. This
// is the one place the daemon writes to hardware. Both files stay open between ticks and are
// read and written at offset 0, so a tick opens nothing.

#include "PwmOutput.h"

#include <filesystem>
#include <memory>

namespace kelvaned {

class SysfsPwm final : public PwmOutput {
 public:
  SysfsPwm(std::string identity, std::filesystem::path pwmFile);
  ~SysfsPwm() override;
  SysfsPwm(const SysfsPwm&) = delete;
  SysfsPwm& operator=(const SysfsPwm&) = delete;

  // For giving back from the record alone: only a file named pwmN whose real path is under
  // /sys is accepted, so a damaged record cannot make the daemon write anywhere else.
  static core::Expected<std::unique_ptr<SysfsPwm>> FromRecordedPath(std::string identity,
                                                                    const std::string& path);

  const std::string& Identity() const override { return identity_; }
  std::string RecordPath() const override { return pwmFile_.string(); }
  core::Expected<int> ReadDuty() override;
  core::Expected<int> ReadMode() override;
  core::Status WriteDuty(int duty) override;
  core::Status WriteMode(int mode) override;
  void ForgetHandles() override;
  // Opens both files for writing and closes them again; a read-only attribute cannot be opened
  // so, even by root.
  core::Status CheckWritable() override;

 private:
  struct OpenFile {
    std::filesystem::path path;
    int descriptor = -1;
  };
  static core::Expected<int> ReadNumber(OpenFile& file);
  static core::Status WriteNumber(OpenFile& file, int value);
  static bool Open(OpenFile& file);
  static void Close(OpenFile& file);

  const std::string identity_;
  const std::filesystem::path pwmFile_;
  OpenFile duty_;
  OpenFile mode_;
};

// Reads a whole decimal number from a sysfs attribute (open, read, close).
core::Expected<long> ReadSysfsNumber(const std::filesystem::path& file);

}  // namespace kelvaned
