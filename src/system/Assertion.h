// Broken internal rules stop the program with the expression, the module's source path and the
// line, the way the program has always reported them ("index < Count()" in src\norvik\Sensor).
#pragma once

namespace kelvane {

[[noreturn]] void AssertionFailed(const char* expression, const char* sourcePath, int line);

}  // namespace kelvane

// `sourcePath` names the module as the program's messages know it, e.g. "src\\system\\IniAccess".
#define KELVANE_ASSERT(expression, sourcePath) \
  ((expression) ? static_cast<void>(0)         \
                : ::kelvane::AssertionFailed(#expression, sourcePath, __LINE__))

// As KELVANE_ASSERT, reporting `text` instead of the expression as written (where the check
// needs a cast that the message should not show).
#define KELVANE_ASSERT_TEXT(expression, text, sourcePath) \
  ((expression) ? static_cast<void>(0) : ::kelvane::AssertionFailed(text, sourcePath, __LINE__))
