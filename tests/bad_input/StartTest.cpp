// Starts of the real program that cannot show a window: each ends at once with a message that
// says why and a status that is not 0, instead of running unseen or leaving quietly.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "demo/DemoWorld.h"

namespace {

namespace fs = std::filesystem;

// Base name of the instance lock (".lock") and socket (".sock") that the program keeps in
// XDG_RUNTIME_DIR, as the tests below build their paths.
constexpr const char* kLockName = "1664967b-660d-4d97-a84d-24bb6df5dd99";

struct StartOutcome {
  std::string ending;  // "exit N", "signal N" or "still running"
  std::string errorOutput;
};

using Environment = std::vector<std::pair<std::string, std::string>>;

// Runs `program` with exactly `environment`, gives it 20 seconds and reports how it ended.
StartOutcome Start(const fs::path& program, const Environment& environment,
                   const fs::path& errorFile) {
  // Forks and execs program with no arguments and with stderr sent to errorFile, then polls every
  // 20 ms. After 20 seconds the child is killed and its ending is "still running"; otherwise the
  // ending is "exit N" or "signal N".
  const pid_t child = fork();
  if (child == 0) {
    // The inherited environment is cleared, so a DISPLAY from the test runner never reaches the
    // program.
    clearenv();
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    const int errors = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (errors >= 0) dup2(errors, STDERR_FILENO);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails; status 127 then shows as "exit 127".
    _exit(127);
  }
  StartOutcome outcome;
  int status = 0;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > giveUp) {
      kill(child, SIGKILL);
      // Reaps the killed child, so its status is collected and no zombie is left.
      waitpid(child, &status, 0);
      outcome.ending = "still running";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (outcome.ending.empty())
    outcome.ending = WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status))
                                       : "signal " + std::to_string(WTERMSIG(status));
  std::ifstream errors(errorFile);
  outcome.errorOutput.assign(std::istreambuf_iterator<char>(errors),
                             std::istreambuf_iterator<char>());
  return outcome;
}

// Holds the single-instance lock as a running instance would.
class HeldLock {
 public:
  // Opens or creates the file and takes an exclusive non-blocking flock on it; a failure is
  // recorded by EXPECT without stopping the test. The lock lasts until the destructor closes the
  // descriptor.
  explicit HeldLock(const fs::path& file) : fd_(open(file.c_str(), O_RDWR | O_CREAT, 0600)) {
    EXPECT_GE(fd_, 0);
    EXPECT_EQ(flock(fd_, LOCK_EX | LOCK_NB), 0);
  }
  ~HeldLock() { close(fd_); }

 private:
  int fd_;
};

class StartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folders.
    root_ = fs::temp_directory_path() / ("kelvane-start-" + std::to_string(getpid()));
    fs::remove_all(root_);
    runtime_ = root_ / "runtime";
    fs::create_directories(runtime_);
    // Owner-only permissions, replacing whatever the umask left.
    fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
    const auto world = kelvane::demo::PrepareDemoWorld("VANTARA VKA R2.0", root_ / "world");
    ASSERT_TRUE(world.ok) << world.error;
    // No DISPLAY is set here, which the first test relies on for its unset case.
    environment_ = {{"HOME", (root_ / "home").string()},
                    {"XDG_RUNTIME_DIR", runtime_.string()},
                    {"KELVANE_REGISTRY", (root_ / "registry").string()},
                    {"LANG", "en_US.UTF-8"}};
    for (const auto& setting : world.environment)
      environment_.emplace_back(setting.name, setting.value);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Extra pairs go after the base ones and Start sets them in order, so a repeated name such as
  // XDG_RUNTIME_DIR takes the extra value.
  StartOutcome StartBuilt(Environment extra) {
    Environment environment = environment_;
    environment.insert(environment.end(), extra.begin(), extra.end());
    // Every start writes its stderr to the same root_/stderr, overwriting the previous one.
    return Start(fs::path(KELVANE_BIN_DIR) / "kelvane", environment, root_ / "stderr");
  }

  fs::path root_;
  fs::path runtime_;
  Environment environment_;
};

TEST_F(StartTest, WithoutAUsableDisplayTheStartFailsInsteadOfRunningUnseen) {
  const StartOutcome unset = StartBuilt({});
  EXPECT_EQ(unset.ending, "exit 1");
  EXPECT_NE(unset.errorOutput.find("kelvane: cannot open display"), std::string::npos)
      << unset.errorOutput;
  const StartOutcome unreachable = StartBuilt({{"DISPLAY", ":97"}});
  EXPECT_EQ(unreachable.ending, "exit 1");
  EXPECT_NE(unreachable.errorOutput.find("kelvane: cannot open display \":97\""), std::string::npos)
      << unreachable.errorOutput;
  EXPECT_FALSE(fs::exists(runtime_ / (std::string(kLockName) + ".lock")))
      << "a start without a window never takes the instance lock";
}

// The lock is held, but the holder cannot be reached: every start used to leave with status 0
// and no word, so no window ever appeared.
TEST_F(StartTest, AnUnreachableHolderOfTheLockIsNamed) {
  const std::string lock = std::string(kLockName) + ".lock";
  const std::string socket = std::string(kLockName) + ".sock";
  {
    HeldLock held(runtime_ / lock);
    // A folder at the socket's path makes connecting to the lock holder fail.
    fs::create_directory(runtime_ / socket);  // a folder where the socket belongs
    const StartOutcome outcome = StartBuilt({{"KELVANE_HEADLESS", "1"}});
    EXPECT_EQ(outcome.ending, "exit 1");
    // The message must name the socket path that could not be connected to.
    EXPECT_NE(outcome.errorOutput.find("cannot be reached (cannot connect to " +
                                       (runtime_ / socket).string()),
              std::string::npos)
        << outcome.errorOutput;
  }
  // A runtime folder so deep that the socket's path does not fit an address.
  fs::path deep = runtime_;
  while (deep.string().size() < 120) deep /= "deeper-folder";
  // The loop above appends "deeper-folder" until the path is at least 120 characters long.
  fs::create_directories(deep);
  // Each level below runtime_ gets owner-only permissions like runtime_ itself; the loop stops on
  // reaching runtime_.
  for (fs::path p = deep; p != runtime_; p = p.parent_path())
    fs::permissions(p, fs::perms::owner_all, fs::perm_options::replace);
  // The first HeldLock was released at the end of its block; this one holds the lock file in the
  // deep folder.
  HeldLock held(deep / lock);
  const StartOutcome outcome =
      StartBuilt({{"KELVANE_HEADLESS", "1"}, {"XDG_RUNTIME_DIR", deep.string()}});
  EXPECT_EQ(outcome.ending, "exit 1");
  EXPECT_NE(outcome.errorOutput.find("is longer than 107 bytes"), std::string::npos)
      << outcome.errorOutput;
}

TEST_F(StartTest, ALockFileOfAnotherUserIsRefusedWithAMessage) {
  if (geteuid() != 0) GTEST_SKIP() << "a file of another user needs root to make";
  const fs::path lock = runtime_ / (std::string(kLockName) + ".lock");
  // A one-byte lock file, which is then handed to another owner and group.
  std::ofstream(lock).put('x');
  ASSERT_EQ(chown(lock.c_str(), 65534, 65534), 0);
  const StartOutcome outcome = StartBuilt({{"KELVANE_HEADLESS", "1"}});
  EXPECT_EQ(outcome.ending, "exit 1");
  EXPECT_NE(outcome.errorOutput.find(lock.string() + " is not a lock file of this user"),
            std::string::npos)
      << outcome.errorOutput;
}

}  // namespace
