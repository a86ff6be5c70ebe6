#include "system/IniAccessor.h"

#include <limits>

#include "platform/PrivateProfile.h"
#include "system/Assertion.h"

namespace gs {
namespace {

constexpr std::uint32_t kInitialBufferSize = 128;

}  // namespace

IniAccessor::~IniAccessor() { Close(); }

bool IniAccessor::Open(const AnsiString& fileName) {
  KELVANE_ASSERT(!IsOpen(), "src\\system\\IniAccess");
  bufferSize_ = kInitialBufferSize;
  buffer_ = std::make_unique<char[]>(bufferSize_);
  fileName_ = fileName;
  return true;
}

AnsiString IniAccessor::Read(const char* section, const char* key, const char* defaultValue) {
  KELVANE_ASSERT(IsOpen(), "src\\system\\IniAccess");
  // A name list ends in two terminators, a value in one; an answer that fills the buffer up to
  // them may have been cut, so it is asked again with twice the room.
  const bool isList = section == nullptr || key == nullptr;
  const std::uint32_t terminators = isList ? 2 : 1;
  for (;;) {
    const std::uint32_t copied = platform::GetPrivateProfileStringA(
        section, key, defaultValue, buffer_.get(), bufferSize_, fileName_.c_str());
    const bool complete = copied + terminators < bufferSize_;
    if (complete || bufferSize_ > std::numeric_limits<std::uint32_t>::max() / 2)
      return isList ? AnsiString(buffer_.get(), copied) : AnsiString(buffer_.get());
    bufferSize_ *= 2;
    buffer_ = std::make_unique<char[]>(bufferSize_);
  }
}

void IniAccessor::Close() {
  // Our profile reader keeps no cached copy of the file, so there is nothing to flush.
  fileName_.clear();
  buffer_.reset();
  bufferSize_ = 0;
}

}  // namespace gs
