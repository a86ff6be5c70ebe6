#pragma once
// Whole-file reads and crash-safe whole-file writes for the state and store files of the
// outside libraries: a reader sees either the old or the new content, never half of one.

#include "Expected.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace outside {

// Reads the file whole; refuses files larger than maxBytes so a wrong path cannot eat memory.
Expected<std::string> ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes);

// Writes content to a temporary file beside path, flushes it to disk and renames it over path.
// Missing parent folders are created.
Status WriteFileAtomically(const std::filesystem::path& path, const std::string& content);

}  // namespace outside
