// Folders from the environment: absolute paths only, and a home folder without HOME.
#include "core/support/EnvironmentPaths.h"
#include "core/support/StateFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or unsets a variable for one test and puts the old value back.
class ScopedVariable {
 public:
  // Only the pointer to the name is kept, so the name must outlive the object; the old value is
  // copied before it is changed so the destructor can put it back.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The cases give the precedence: KELVANE_STATE_DIR as it is, then XDG_STATE_HOME plus /kelvane,
// then HOME plus /.local/state/kelvane, each skipped when empty or relative, as "state" and "xdg"
// are.
TEST(EnvironmentPathsTest, TheStateFolderFollowsTheRulesAndRefusesRelativePaths) {
  struct Case {
    const char* stateDir;
    const char* stateHome;
    const char* home;
    std::string folder;  // empty: from the user database
  };
  const Case cases[] = {
      {"/s", "/x", "/h", "/s"},
      {nullptr, "/x", "/h", "/x/kelvane"},
      {"", "", "/h", "/h/.local/state/kelvane"},
      {"state", "/x", "/h", "/x/kelvane"},
      {"state", "xdg", "/h", "/h/.local/state/kelvane"},
      {nullptr, nullptr, nullptr, ""},
      {nullptr, nullptr, "home", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stateDir ? c.stateDir : "(unset)") + " " +
                 (c.stateHome ? c.stateHome : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    // These are declared in this order and destroyed in reverse at the end of each pass, so every
    // case starts from the environment the test found.
    ScopedVariable stateDir("KELVANE_STATE_DIR", c.stateDir);
    ScopedVariable stateHome("XDG_STATE_HOME", c.stateHome);
    ScopedVariable home("HOME", c.home);
    const std::filesystem::path folder = core::StateFolderFromEnvironment();
    if (!c.folder.empty()) {
      EXPECT_EQ(folder, c.folder);
      continue;
    }
    // With no usable HOME the folder cannot be known beforehand, so only its form is checked.
    EXPECT_TRUE(folder.is_absolute()) << folder;
    EXPECT_TRUE(folder.string().ends_with("/.local/state/kelvane")) << folder;
  }
}

TEST(EnvironmentPathsTest, ARelativePathIsRefusedWithAMessage) {
  ScopedVariable variable("KELVANE_TEST_FOLDER", "some/where");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(core::AbsolutePathFromEnvironment("KELVANE_TEST_FOLDER"), std::nullopt);
  // The refusal is written to standard error, which is captured around the call, and it must name
  // both the variable and its value.
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("KELVANE_TEST_FOLDER=some/where is not an absolute path"), std::string::npos)
      << said;
}

}  // namespace
