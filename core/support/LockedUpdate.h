#pragma once
// Read-modify-write of a stored file by several programs at once: the change is made to what
// the file holds under an exclusive lock, never to what a program read at its start, so two
// writers keep each other's changes.

#include "core/support/Expected.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace core {

// Gets the file's current text (nothing when it does not exist) and gives back the new text, or
// a failure to leave the file as it is.
using FileChange = std::function<Expected<std::string>(const std::optional<std::string>& current)>;

// Takes an exclusive flock on "<path>.lock" beside the file (waiting for other writers), removes
// temporary files that dead writers left, re-reads the file (at most maxBytes; a file that
// cannot be read is a failure and stays untouched), applies change and writes the result with
// WriteFileAtomically.
Status UpdateFileLocked(const std::filesystem::path& path, std::size_t maxBytes,
                        const FileChange& change);

}  // namespace core
