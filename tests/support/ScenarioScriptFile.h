// Reads a scenario script of a test's script folder; a script that does not parse fails the test
// with its line and why, and gives an empty script.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <variant>

#include "ScenarioScript.h"

namespace kelvane::test {

inline play::Script ReadScenarioScript(const std::filesystem::path& folder, const char* name) {
  std::ifstream file(folder / name);
  std::stringstream text;
  text << file.rdbuf();
  auto parsed = play::ParseScript(text.str());
  if (auto* error = std::get_if<play::ParseError>(&parsed)) {
    ADD_FAILURE() << name << ":" << error->line << ": " << error->why;
    return {};
  }
  return std::get<play::Script>(parsed);
}

}  // namespace kelvane::test
