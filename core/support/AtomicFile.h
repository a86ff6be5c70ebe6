#pragma once
// Whole-file reads and crash-safe whole-file writes for every stored file of Kelvane (registry,
// state files, item store): a reader sees either the old or the new content, never half of one.
// This is the project's one writer of stored files; nothing else renames over them.

#include "core/support/Expected.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace core {

// Reads the file whole. Only a regular file is read (a FIFO, a device or a folder at the path
// is refused without blocking), and one larger than maxBytes is refused so that a wrong path
// cannot eat memory. A failure names the file and why.
Expected<std::string> ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes);

// As ReadWholeFile, but a path that does not exist reads as nothing: only "does not exist"
// means empty; every other failure (no permission, a folder, a FIFO, too large) is a failure.
Expected<std::optional<std::string>> ReadFileIfPresent(const std::filesystem::path& path,
                                                       std::size_t maxBytes);

// Writes content to a new temporary file beside path (a random name made with exclusive
// create, never following a link planted there), flushes it to disk, renames it over path and
// flushes the folder. A replaced file keeps its permissions; a new one gets newFileMode
// (readable by its owner only unless told). The temporary file is removed on every failure.
// Missing parent folders are created.
Status WriteFileAtomically(const std::filesystem::path& path, const std::string& content,
                           unsigned newFileMode = 0600);

// How a file other programs read is written: with the same care, but its mode is set on every
// write (a file an earlier version left unreadable to them does not stay so), and a missing
// folder is a failure naming it rather than made: the folder belongs to whoever reads the file.
struct PublishedFile {
  unsigned mode = 0644;
};
Status WriteFileAtomically(const std::filesystem::path& path, const std::string& content,
                           const PublishedFile& published);

// Removes the temporary files that a writer of path left behind when it was killed between
// creating and renaming them: only regular files of WriteFileAtomically's naming whose writing
// process no longer runs. Returns how many were removed.
std::size_t RemoveOrphanTemporaries(const std::filesystem::path& path);

// Keeps a copy of a damaged file's text as path.corrupt.N with the first free N, so that no
// earlier copy is ever overwritten. Returns the copy's path.
Expected<std::filesystem::path> KeepDamagedCopy(const std::filesystem::path& path,
                                                const std::string& content);

}  // namespace core
