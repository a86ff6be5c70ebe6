// Assertions for broken internal rules of the toolkit. They stay on in every build: a broken rule
// is reported with the expression, the source path without extension and the line, then aborts.
#pragma once

namespace gs {

[[noreturn]] void AssertionFailed(const char* expression, const char* file, int line);

}  // namespace gs

#define GS_ASSERT(expression) \
  ((expression) ? static_cast<void>(0) : ::gs::AssertionFailed(#expression, __FILE__, __LINE__))
