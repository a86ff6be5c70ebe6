/*
 * Writes each picture as a PNG under the root, after turning its backslash name into a relative
 * path and creating its folders. A failure is kept as "name: reason" and the call returns, so the
 * other pictures still get written. Only successful writes add to the count.
 */
#include "SkinOutput.h"

#include "PngWriter.h"

#include <system_error>

namespace skin {

std::string toRelativePath(std::string_view name) {
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

SkinOutput::SkinOutput(std::filesystem::path root) : root_(std::move(root)) {}

void SkinOutput::write(std::string_view name, const Picture& picture) {
  const std::filesystem::path target = root_ / toRelativePath(name);
  std::error_code error;
  // This overload reports failure through the error code instead of throwing.
  std::filesystem::create_directories(target.parent_path(), error);
  if (error) {
    failures_.push_back(std::string(name) + ": " + error.message());
    return;
  }
  const std::string writeError = writeRgbaPng(picture.surface(), target);
  if (!writeError.empty()) {
    failures_.push_back(std::string(name) + ": " + writeError);
    return;
  }
  ++written_;
}

}  // namespace skin
