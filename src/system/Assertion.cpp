/*
 * Writes the failed check to standard error, flushes it so the text is out before the abort, then
 * aborts.
 */
#include "system/Assertion.h"

#include <cstdio>
#include <cstdlib>

namespace kelvane {

void AssertionFailed(const char* expression, const char* sourcePath, int line) {
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expression, sourcePath, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace kelvane
