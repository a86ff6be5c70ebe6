/*
 * Resolves the sysfs root (an unset or empty KELVANE_SYSFS_ROOT means /sys), reads the board name,
 * converts it to code page 437 within 511 characters and copies it, NUL included, into the buffer
 * only on success.
 */
#include "BoardNameFile.h"
#include "core/support/Cp437.h"
#include "boardquery/boardquery.h"

#include <cstdlib>
#include <cstring>

extern "C" int32_t GetModel(char* buffer) {
  using namespace boardquery;
  if (buffer == nullptr) return BOARDQUERY_NULL_BUFFER;
  const char* root = std::getenv("KELVANE_SYSFS_ROOT");
  auto name = ReadBoardName(root != nullptr && *root != '\0' ? root : "/sys");
  if (auto* failure = std::get_if<BoardNameFailure>(&name))
    return *failure == BoardNameFailure::Missing ? BOARDQUERY_NO_NAME : BOARDQUERY_READ_FAILED;
  std::string converted =
      core::Utf8ToCp437(std::get<std::string>(name), BOARDQUERY_BUFFER_SIZE - 1);
  // An empty name, as from a file holding only line ends, counts as no name.
  if (converted.empty()) return BOARDQUERY_NO_NAME;
  std::memcpy(buffer, converted.c_str(), converted.size() + 1);
  return BOARDQUERY_OK;
}
