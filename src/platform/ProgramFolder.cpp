/*
 * Keeps one process-wide program folder, always ending in '/': on first use it is the parent of
 * the /proc/self/exe link, or the working folder when that link cannot be read. SetProgramFolder
 * replaces it for every later caller of either getter.
 */
#include "platform/ProgramFolder.h"

#include <system_error>

#include "core/support/TextConversion.h"

namespace platform {
namespace {

std::string WithTrailingSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string& Folder() {
  static std::string folder = [] {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return WithTrailingSlash(ec ? std::filesystem::current_path().string()
                                : exe.parent_path().string());
  }();
  return folder;
}

}  // namespace

const std::string& ProgramFolder() { return Folder(); }

std::u16string ProgramFolderWide() { return core::Utf8ToUtf16(Folder()); }

void SetProgramFolder(const std::filesystem::path& folder) {
  Folder() = WithTrailingSlash(std::filesystem::absolute(folder).lexically_normal().string());
}

}  // namespace platform
