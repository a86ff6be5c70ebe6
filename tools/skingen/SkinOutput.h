#pragma once

#include "Picture.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace skin {

// Writes pictures under the resource folder by the names the program asks for: a backslash
// is a folder separator, as everywhere in the program's image names.
class SkinOutput {
 public:
  explicit SkinOutput(std::filesystem::path root);

  void write(std::string_view name, const Picture& picture);

  // Names that could not be written, with the reason; empty when all went well.
  const std::vector<std::string>& failures() const { return failures_; }
  std::size_t writtenCount() const { return written_; }

 private:
  std::filesystem::path root_;
  std::vector<std::string> failures_;
  std::size_t written_ = 0;
};

// "a\b\c.png" -> "a/b/c.png".
std::string toRelativePath(std::string_view name);

}  // namespace skin
