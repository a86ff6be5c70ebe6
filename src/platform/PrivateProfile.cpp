#include "platform/PrivateProfile.h"

#include <algorithm>
#include <cstring>

#include "platform/PathResolver.h"

namespace platform {
namespace {

constexpr std::string_view kBlanks = " \t\r\v\f";

std::string_view TrimRight(std::string_view text) {
  const std::size_t last = text.find_last_not_of(kBlanks);
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

// Copies one value: all of it when it fits with its terminator, else size - 1 characters.
std::uint32_t CopyValue(std::string_view value, char* buffer, std::uint32_t size) {
  if (size == 0) return 0;
  const std::size_t count = std::min<std::size_t>(value.size(), size - 1);
  if (count > 0) std::memcpy(buffer, value.data(), count);
  buffer[count] = '\0';
  return static_cast<std::uint32_t>(count);
}

// Copies a list of names, each followed by a NUL, the whole followed by one more NUL. When it
// does not fit, the list is cut at size - 2 characters and still ends in two NULs.
std::uint32_t CopyList(const std::vector<std::string>& names, char* buffer, std::uint32_t size) {
  if (size == 0) return 0;
  std::string list;
  for (const auto& name : names) {
    list += name;
    list += '\0';
  }
  if (list.size() + 1 <= size) {
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    if (list.empty() && size >= 2) buffer[1] = '\0';
    return static_cast<std::uint32_t>(list.size());
  }
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  const std::size_t count = size - 2;
  std::memcpy(buffer, list.data(), count);
  buffer[count] = '\0';
  buffer[count + 1] = '\0';
  return static_cast<std::uint32_t>(count);
}

}  // namespace

std::uint32_t GetPrivateProfileStringA(const char* section, const char* key,
                                       const char* defaultValue, char* buffer, std::uint32_t size,
                                       const char* fileName) {
  if (buffer == nullptr) return 0;
  const ProfileDocument document =
      ProfileDocument::Load(ResolvePath(std::string_view(fileName != nullptr ? fileName : "")));
  if (section == nullptr) return CopyList(document.SectionNames(), buffer, size);
  if (key == nullptr) return CopyList(document.KeyNames(section), buffer, size);
  if (const std::string* value = document.Find(section, key))
    return CopyValue(*value, buffer, size);
  return CopyValue(TrimRight(defaultValue != nullptr ? defaultValue : ""), buffer, size);
}

}  // namespace platform
