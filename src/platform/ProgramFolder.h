// The folder of the running program, where its libraries, pictures and data files live.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The executable's folder with a trailing '/', read once from /proc/self/exe.
const std::string& ProgramFolder();
std::u16string ProgramFolderWide();

// Tests and the scenario player run from other folders; they point the program at build/bin.
void SetProgramFolder(const std::filesystem::path& folder);

}  // namespace platform
