// A reader of INI files through the private-profile functions that grows its buffer until the
// answer fits, so values and name lists of any length come back whole.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Types.h"

namespace gs {

class IniAccessor {
 public:
  IniAccessor() = default;
  ~IniAccessor();
  IniAccessor(const IniAccessor&) = delete;
  IniAccessor& operator=(const IniAccessor&) = delete;

  // Opening an open accessor is a programming error. The file itself is not touched here: a
  // missing file shows up as default values.
  bool Open(const AnsiString& fileName);
  bool IsOpen() const { return buffer_ != nullptr; }

  // The value of section/key, or `defaultValue`. A null section gives the section names, a null
  // key the section's keys, each name followed by a NUL.
  AnsiString Read(const char* section, const char* key, const char* defaultValue);
  void Close();

  std::uint32_t BufferSize() const { return bufferSize_; }

 private:
  AnsiString fileName_;
  std::unique_ptr<char[]> buffer_;
  std::uint32_t bufferSize_ = 0;
};

}  // namespace gs
