// Finding the compute lines of a sensors configuration: the statements a text holds, and the
// files read when no configuration is named.
#include "outside/sensorfiles/ComputeLines.h"

#include "DaemonHarness.h"

#include <gtest/gtest.h>

namespace kelvaned::testing {
namespace {

using sensorfiles::ComputeLine;
using sensorfiles::ComputeLines;
using sensorfiles::ComputeStatement;

namespace fs = std::filesystem;

using Found = std::vector<std::pair<std::vector<std::string>, std::string>>;

// Reduces each statement to its chip patterns and feature, so a case's expectation can be written
// as a plain literal and compared with EXPECT_EQ.
Found Flatten(const std::vector<ComputeStatement>& statements) {
  Found found;
  for (const ComputeStatement& statement : statements)
    found.push_back({statement.chipPatterns, statement.feature});
  return found;
}

TEST(ComputeLinesTest, ParseFindsEveryComputeStatementUnderItsChipStatement) {
  // The cases cover a compute statement under one chip and under several, and backslash
  // continuations. They also cover a compute before any chip (an empty pattern list), commented or
  // quoted "compute" text and keywords that merely contain the word, CRLF endings with tabs, an
  // escaped quote inside a pattern, and empty text.
  struct Case {
    const char* text;
    Found found;
  } cases[] = {
      {"chip \"nct6798-*\"\n  compute temp1 @*2, @/2\n", {{{"nct6798-*"}, "temp1"}}},
      {"chip \"it8728-*\" \"it8792-*\"\ncompute in3 @ * (1 + 34/51), @ / (1 + 34/51)\n",
       {{{"it8728-*", "it8792-*"}, "in3"}}},
      {"chip \"a-*\" \\\n     \"b-*\"\ncompute \\\n  in1 @*2, @/2\n", {{{"a-*", "b-*"}, "in1"}}},
      {"chip \"a-*\"\ncompute in1 @*2, @/2\nchip \"b-*\"\ncompute in2 @, @\n",
       {{{"a-*"}, "in1"}, {{"b-*"}, "in2"}}},
      {"compute temp1 @, @\n", {{{}, "temp1"}}},  // before any chip: taken for every chip
      {"chip \"a-*\"\n# compute in1 @*2, @/2\n  label in2 \"x # compute in3\"\n", {}},
      {"chip \"a-*\"\nlabel in1 \"compute\"\nset in1_min 1.1 * 0.95\nignore compute\n", {}},
      {"chip \"a-*\"\r\n\tcompute\tin1 @*2,@/2\r\n", {{{"a-*"}, "in1"}}},
      {"chip \"a\\\"b-*\"\ncompute in1 @, @\n", {{{"a\"b-*"}, "in1"}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Flatten(ComputeLines::Parse(c.text)), c.found) << c.text;
}

class ComputeLinesFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array rather than a
    // string literal.
    char pattern[] = "/tmp/kelvaned-sensors-XXXXXX";
    etc_ = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(etc_); }

  static std::string Chip(const char* chip) {
    return std::string("chip \"") + chip + "\"\ncompute temp1 @, @\n";
  }
  // An empty configFile means no configuration is named, so Load falls back to the files under
  // etc_; only the first chip pattern of each statement is kept.
  std::vector<std::string> ChipsFound(const fs::path& configFile = {}) const {
    core::Expected<ComputeLines> lines = ComputeLines::Load(configFile, etc_);
    // EXPECT rather than ASSERT, because googletest's ASSERT macros only compile in functions
    // returning void.
    EXPECT_TRUE(lines) << lines.Error();
    std::vector<std::string> chips;
    if (lines)
      for (const ComputeStatement& statement : lines.Value().Statements())
        chips.push_back(statement.chipPatterns.at(0));
    return chips;
  }

  fs::path etc_;
};

// Once sensors3.conf exists, sensors.conf is no longer read. The sensors.d entries follow it in
// name order, and the dot file and the subfolder are passed over.
TEST_F(ComputeLinesFilesTest, ReadsTheFilesLibsensorsReads) {
  EXPECT_TRUE(ChipsFound().empty());  // no configuration at all
  WriteText(etc_ / "sensors.conf", Chip("old-*"));
  EXPECT_EQ(ChipsFound(), std::vector<std::string>{"old-*"});
  WriteText(etc_ / "sensors3.conf", Chip("main-*"));
  fs::create_directories(etc_ / "sensors.d" / "folder");
  WriteText(etc_ / "sensors.d" / "b-board", Chip("b-*"));
  WriteText(etc_ / "sensors.d" / "a-board", Chip("a-*"));
  WriteText(etc_ / "sensors.d" / ".hidden", Chip("hidden-*"));
  EXPECT_EQ(ChipsFound(), (std::vector<std::string>{"main-*", "a-*", "b-*"}));

  // A named configuration is the only one read.
  WriteText(etc_ / "mine.conf", Chip("mine-*"));
  EXPECT_EQ(ChipsFound(etc_ / "mine.conf"), std::vector<std::string>{"mine-*"});
}

TEST_F(ComputeLinesFilesTest, AFileThatCannotBeReadIsAFailure) {
  // A folder in the place of sensors3.conf makes the read fail, and the error names the file.
  fs::create_directories(etc_ / "sensors3.conf");
  core::Expected<ComputeLines> lines = ComputeLines::Load({}, etc_);
  ASSERT_FALSE(lines);
  EXPECT_NE(lines.Error().find("sensors3.conf"), std::string::npos) << lines.Error();
  // A named configuration that is missing is a failure, unlike absent default files, which gave an
  // empty result in the test above.
  EXPECT_FALSE(ComputeLines::Load(etc_ / "missing.conf", etc_));
}

}  // namespace
}  // namespace kelvaned::testing
