// Points the program under test at a demo world, as `scripts/run` does for the real program.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "demo/DemoWorld.h"

namespace kelvane::test {

// Lays out the demo world of `board` in `folder`/world, exports its environment settings and
// keeps the program's registry in `folder`/registry.
inline ::testing::AssertionResult UseDemoWorld(std::string_view board,
                                               const std::filesystem::path& folder) {
  const auto prepared = kelvane::demo::PrepareDemoWorld(board, folder / "world");
  if (!prepared.ok) return ::testing::AssertionFailure() << prepared.error;
  for (const auto& setting : prepared.environment)
    setenv(setting.name.c_str(), setting.value.c_str(), 1);
  setenv("KELVANE_REGISTRY", (folder / "registry").c_str(), 1);
  return ::testing::AssertionSuccess();
}

}  // namespace kelvane::test
