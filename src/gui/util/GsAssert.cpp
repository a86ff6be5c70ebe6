/*
 * Reports a failed GS_ASSERT on stderr, with the source path cut to start at its last "src/" and
 * stripped of its extension, then aborts.
 */
#include "gui/util/GsAssert.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace gs {

namespace {

// "/work/main/src/gui/graphics/Compositing.cpp" -> "src/gui/graphics/Compositing".
std::string_view SourcePathWithoutExtension(std::string_view file) {
  if (auto src = file.rfind("src/"); src != std::string_view::npos) file.remove_prefix(src);
  // A dot counts as an extension only when no slash follows it, so a dotted directory name is left
  // whole.
  if (auto dot = file.rfind('.');
      dot != std::string_view::npos && file.find('/', dot) == std::string_view::npos)
    file.remove_suffix(file.size() - dot);
  return file;
}

}  // namespace

void AssertionFailed(const char* expression, const char* file, int line) {
  const std::string_view source = SourcePathWithoutExtension(file);
  std::fprintf(stderr, "Assertion failed: %s, %.*s, line %d\n", expression,
               static_cast<int>(source.size()), source.data(), line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace gs
