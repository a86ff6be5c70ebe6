// INI and language files: the profile parser, the private-profile copy rules at every buffer
// size, and the growing reader on top of them.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/PrivateProfile.h"
#include "system/IniAccessor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint32_t bufferSize = data[0];  // 0 to 255: every truncation case
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const platform::ProfileDocument document = platform::ProfileDocument::Parse(text);
  std::vector<std::string> sections = document.SectionNames();
  sections.push_back("Translations");

  const int fd = memfd_create("profile", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    close(fd);
    return 0;
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);

  // Exactly bufferSize bytes, so the sanitizer sees any write past them.
  std::vector<char> buffer(bufferSize);
  platform::GetPrivateProfileStringA(nullptr, nullptr, "", buffer.data(), bufferSize, path.c_str());
  gs::IniAccessor accessor;
  accessor.Open(path);
  accessor.Read(nullptr, nullptr, "");
  for (std::size_t s = 0; s < sections.size() && s < 8; ++s) {
    const char* section = sections[s].c_str();
    platform::GetPrivateProfileStringA(section, nullptr, "", buffer.data(), bufferSize,
                                       path.c_str());
    accessor.Read(section, nullptr, "");
    const std::vector<std::string> keys = document.KeyNames(section);
    for (std::size_t k = 0; k < keys.size() && k < 8; ++k) {
      // Names with a NUL cannot pass through the C interface; the file's reader keeps them whole.
      if (sections[s].find('\0') != std::string::npos || keys[k].find('\0') != std::string::npos)
        continue;
      const std::uint32_t n = platform::GetPrivateProfileStringA(
          section, keys[k].c_str(), "Error 737", buffer.data(), bufferSize, path.c_str());
      if (bufferSize > 0 && (n >= bufferSize || buffer[n] != '\0')) __builtin_trap();
      const std::string whole = accessor.Read(section, keys[k].c_str(), "Error 737");
      const std::string* expected = document.Find(section, keys[k]);
      // The profile functions hand out text only up to an embedded NUL.
      if (expected == nullptr || whole != expected->substr(0, expected->find('\0')))
        __builtin_trap();
    }
  }
  close(fd);
  return 0;
}
