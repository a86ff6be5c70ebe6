// The demo chain on its own: the private bus and kelvaned come up on a demo world and answer
// kelvanectl, start with the demo fans handed to the daemon, keep what was applied (and given
// back) across a restart, refuse a world already in use, and leave no process and no socket
// behind, also when the daemon cannot start.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "demo/DemoChain.h"
#include "demo/DemoWorld.h"

namespace {

namespace fs = std::filesystem;
using kelvane::demo::ChainPrograms;
using kelvane::demo::ChainStart;
using kelvane::demo::DemoChain;

// `mkdtemp` replaces the six X's with a unique suffix and creates the folder. `path_` is set only
// when that succeeded.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const std::string& stem = "kelvane-chain-test") {
    std::string pattern = (fs::temp_directory_path() / (stem + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  // The `error_code` overload keeps a failed removal from throwing out of the destructor.
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Signal 0 sends nothing and only checks that the process exists. Any error other than ESRCH
// (EPERM, for example) still means it exists. A pid of 0 or below would address process groups, so
// it is treated as not alive. A child that exited but was not yet reaped also counts as alive.
bool Alive(pid_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno != ESRCH); }

// The processes whose parent is this test.
std::vector<pid_t> OwnChildren() {
  std::vector<pid_t> children;
  // The first four fields of `/proc/<pid>/stat` are the pid, the name, the state and the parent
  // pid. Entries without a readable stat are skipped. Zombies ("Z") are excluded, so only children
  // still running are listed.
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string pid, name, state, parent;
    if (!(stat >> pid >> name >> state >> parent)) continue;
    if (std::stoi(parent) == getpid() && state != "Z") children.push_back(std::stoi(pid));
  }
  return children;
}

// kelvanectl against the chain's bus: its output, or "status N" when it failed.
std::string Kelvanectl(const DemoChain& chain, const std::string& arguments) {
  // The bus address is set in kelvanectl's own environment, so it talks to the chain's private
  // bus. Stderr is merged so that failure messages reach the output.
  const std::string command = "DBUS_SYSTEM_BUS_ADDRESS='" + chain.BusAddress() + "' " +
                              KELVANE_BIN_DIR "/kelvanectl " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  for (std::size_t size; (size = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, size);
  const int status = pclose(pipe);
  // `pclose` returns the wait status, not the exit code. An exit code of 1 shows up as "status
  // 256: ...", and any success returns the output unchanged.
  return status == 0 ? output : "status " + std::to_string(status) + ": " + output;
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class DemoChainTest : public ::testing::Test {
 protected:
  // Each test prepares a fresh world in its own temporary folder. It then exports that world's
  // settings into this process, so the chain started later, and its children, inherit them.
  void SetUp() override {
    const auto prepared = kelvane::demo::PrepareDemoWorld("VANTARA VKB", World());
    ASSERT_TRUE(prepared.ok) << prepared.error;
    // The daemon finds the board and the in-process service's settings through these.
    for (const auto& setting : prepared.environment)
      setenv(setting.name.c_str(), setting.value.c_str(), 1);
  }
  fs::path World() const { return folder_.Path() / "world"; }

  // A helper that returns a value cannot use ASSERT, so it records the failure with EXPECT. The
  // caller then asserts on the null pointer.
  static std::unique_ptr<DemoChain> StartChain(const fs::path& world,
                                               const ChainPrograms& programs = {}) {
    ChainStart started = DemoChain::Start(world, programs);
    EXPECT_TRUE(started.chain) << started.error;
    return std::move(started.chain);
  }

  TemporaryFolder folder_;
};

TEST_F(DemoChainTest, ComesUpAnsweringAndStopsLeavingNothingBehind) {
  auto chain = StartChain(World());
  ASSERT_TRUE(chain);
  // The pids are taken before `Stop`, so their liveness can still be checked afterwards.
  const pid_t daemon = chain->DaemonPid(), bus = chain->BusPid();
  EXPECT_TRUE(Alive(daemon));
  EXPECT_TRUE(Alive(bus));
  EXPECT_EQ(chain->BusSocket(), World() / "daemon" / "bus");
  EXPECT_NE(Kelvanectl(*chain, "controls").find("Chassis Fan 1"), std::string::npos);

  std::map<std::string, std::string> settings;
  for (const auto& setting : chain->Environment()) settings[setting.name] = setting.value;
  EXPECT_EQ(settings["DBUS_SYSTEM_BUS_ADDRESS"], "unix:path=" + (World() / "daemon/bus").string());
  EXPECT_EQ(settings["KELVANE_FAN_SERVICE"], "daemon");
  EXPECT_EQ(settings["QUILLMON_SOURCE"], "daemon");

  EXPECT_TRUE(chain->Stop()) << ReadText(chain->DaemonLog());
  EXPECT_FALSE(Alive(daemon));
  EXPECT_FALSE(Alive(bus));
  EXPECT_FALSE(fs::exists(World() / "daemon" / "bus"));
  // Both processes must have been reaped by `Stop`, not just signalled.
  EXPECT_TRUE(OwnChildren().empty());
  EXPECT_NE(ReadText(chain->DaemonLog()).find("giving every output back"), std::string::npos);
}

TEST_F(DemoChainTest, WhatWasAppliedSurvivesARestartOfTheChain) {
  {
    auto chain = StartChain(World());
    ASSERT_TRUE(chain);
    ASSERT_EQ(Kelvanectl(*chain, "profile 'Chassis Fan 2' 0"), "") << "full speed, applied";
  }
  auto chain = StartChain(World());
  ASSERT_TRUE(chain);
  std::istringstream controls(Kelvanectl(*chain, "controls"));
  std::string line;
  // The loop skips lines until the fan's line. If none matches, `line` ends up empty and the check
  // below fails, showing that empty line.
  while (std::getline(controls, line) && line.find("Chassis Fan 2") == std::string::npos) {
  }
  EXPECT_NE(line.find("profile 0"), std::string::npos) << line;
  EXPECT_TRUE(fs::is_directory(World() / "daemon" / "state"));
}

// The line of `kelvanectl controls` that names the control.
std::string ControlLine(const DemoChain& chain, const std::string& control) {
  std::istringstream controls(Kelvanectl(chain, "controls"));
  for (std::string line; std::getline(controls, line);)
    if (line.find(control) != std::string::npos) return line;
  return "no line for " + control;
}

TEST_F(DemoChainTest, TheDemoFansAreTheDaemonsFromTheFirstStartAndOneGivenBackStaysSo) {
  {
    auto chain = StartChain(World());
    ASSERT_TRUE(chain);
    // The trailing space keeps "profile 20" or similar from matching "profile 2".
    for (const char* fan : {"CPU Fan", "Chassis Fan 2", "Assistant Fan 2"})
      EXPECT_NE(ControlLine(*chain, fan).find("profile 2 "), std::string::npos)
          << ControlLine(*chain, fan);
    EXPECT_EQ(Kelvanectl(*chain, "controls").find("firmware"), std::string::npos);
    // Releasing Chassis Fan 2 hands its output to the firmware. After the restart it must still
    // show as firmware, while Chassis Fan 1 stays owned.
    EXPECT_EQ(Kelvanectl(*chain, "release 'Chassis Fan 2'"),
              "kelvsim-isa-0290/pwm3: given back to the firmware\n");
  }
  auto chain = StartChain(World());
  ASSERT_TRUE(chain);
  EXPECT_NE(ControlLine(*chain, "Chassis Fan 2").find("  firmware  "), std::string::npos);
  EXPECT_NE(ControlLine(*chain, "Chassis Fan 1").find("  owned  "), std::string::npos);
}

TEST_F(DemoChainTest, AWorldInUseIsRefusedAndKeepsRunning) {
  auto first = StartChain(World());
  ASSERT_TRUE(first);
  // The first chain is still running, so this start must fail and leave that chain answering.
  ChainStart second = DemoChain::Start(World());
  EXPECT_FALSE(second.chain);
  EXPECT_NE(second.error.find("is in use by another run"), std::string::npos) << second.error;
  EXPECT_NE(Kelvanectl(*first, "controls").find("CPU Fan"), std::string::npos);
}

TEST_F(DemoChainTest, ASocketLeftByAKilledRunIsReplaced) {
  fs::create_directories(World() / "daemon");
  // A socket that is bound but never listened on, left in place, is what a killed bus leaves
  // behind.
  const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  (World() / "daemon" / "bus").native().copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(stale);  // bound, never listened on, left in place: what a killed bus leaves
  auto chain = StartChain(World());
  ASSERT_TRUE(chain);
  EXPECT_NE(Kelvanectl(*chain, "controls").find("CPU Fan"), std::string::npos);
}

TEST_F(DemoChainTest, AWorldTooDeepForASocketPathGetsAPrivateSocketFolder) {
  fs::path deep = folder_.Path();
  while (deep.native().size() < 120) deep /= "a-rather-long-folder-name";
  ASSERT_TRUE(kelvane::demo::PrepareDemoWorld("VANTARA VKB", deep).ok);
  auto chain = StartChain(deep);
  ASSERT_TRUE(chain);
  const fs::path socketFolder = chain->BusSocket().parent_path();
  EXPECT_NE(socketFolder, deep / "daemon");
  // Masking with `perms::all` drops the special bits, leaving only the rwx bits. Those must be
  // owner-only.
  EXPECT_EQ(fs::status(socketFolder).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_NE(Kelvanectl(*chain, "controls").find("CPU Fan"), std::string::npos);
  EXPECT_TRUE(chain->Stop());
  EXPECT_FALSE(fs::exists(socketFolder));
}

// A daemon that fails at once, and a bus program that is missing: one line saying which part did
// not come up and why, the log that tells more, and nothing left running.
TEST_F(DemoChainTest, APartThatDoesNotComeUpIsNamedWithItsLogAndNothingIsLeft) {
  const fs::path failing = folder_.Path() / "failing-daemon";
  // This script stands in for the daemon: it prints one error line to stderr and exits with status
  // 3.
  std::ofstream(failing) << "#!/bin/sh\necho 'kelvaned: cannot read the simulated board' >&2\n"
                            "exit 3\n";
  fs::permissions(failing, fs::perms::owner_all);
  struct Case {
    ChainPrograms programs;
    std::string firstLine;
    std::string logSays;
  } cases[] = {
      {{.daemon = failing},
       "kelvaned did not come up on the demo bus (it ended with status 3); its log, " +
           (World() / "daemon" / "kelvaned.log").string() + ":",
       "cannot read the simulated board"},
      {{.busDaemon = folder_.Path() / "no-such-bus"},
       "the demo's message bus did not start (it ended with status 127); its log, " +
           (World() / "daemon" / "bus.log").string() + ":",
       "cannot start " + (folder_.Path() / "no-such-bus").string()},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.firstLine);
    ChainStart started = DemoChain::Start(World(), each.programs);
    EXPECT_FALSE(started.chain);
    // Only the first line is compared exactly. If the error has no newline, `find` gives npos and
    // the whole error is compared.
    EXPECT_EQ(started.error.substr(0, started.error.find('\n')), each.firstLine);
    EXPECT_NE(started.error.find(each.logSays), std::string::npos) << started.error;
    // Every failed start must leave no running child and no bus socket.
    EXPECT_TRUE(OwnChildren().empty());
    EXPECT_FALSE(fs::exists(World() / "daemon" / "bus"));
  }
}

}  // namespace
