// What kelvaned on the simulated board makes of its configuration and files: every line it does
// not use is named in its log, relative paths are refused, and the metrics file waits for its
// folder and is readable by everyone.
#include "DaemonHarness.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kelvaned::testing {
namespace {

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

TEST(SimFilesTest, TheMetricsFileWaitsQuietlyForItsFolderAndIsReadableByEveryone) {
  DaemonHarness harness;
  const auto folder = harness.Folder() / "textfile";
  const auto metrics = folder / "kelvaned.prom";
  WriteText(harness.Folder() / "kelvaned.conf", "[daemon]\n");
  harness.StartDaemon({"--backend", "sim", "--metrics-textfile", metrics.string()});
  ASSERT_TRUE(WaitUntil(
      [&] { return ReadText(harness.Log()).find("does not exist") != std::string::npos; }));
  // Several ticks later: still said once, and the folder is not made.
  ASSERT_TRUE(WaitUntil([&] { return harness.Ctl({"sensors"}).status == 0; }));
  const std::string log = ReadText(harness.Log());
  EXPECT_EQ(Occurrences(log, "cannot write the metrics"), 1u) << log;
  EXPECT_FALSE(std::filesystem::exists(folder));

  std::filesystem::create_directory(folder);
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(metrics); }));
  struct stat status {};
  ASSERT_EQ(::stat(metrics.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
}

TEST(SimFilesTest, TheLogNamesWhatTheConfigurationSaysInVain) {
  DaemonHarness harness;
  WriteText(harness.Folder() / "kelvaned.conf",
            "ramp = 50\n[daemon]\nstate-dir = var/kelvane\n[control nosuch-isa-0290/pwm9]\n"
            "ramp = 5\n");
  harness.StartDaemon({"--backend", "sim"});
  ASSERT_TRUE(WaitUntil(
      [&] { return ReadText(harness.Log()).find("names no output") != std::string::npos; }));
  const std::string log = ReadText(harness.Log());
  const std::string config = (harness.Folder() / "kelvaned.conf").string();
  EXPECT_NE(log.find(config + ": line 1: key ramp before any section is ignored"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(config + ": line 3: [daemon] state-dir: state-dir must be an absolute path"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(config + ": line 4: [control nosuch-isa-0290/pwm9] names no output of this "
                              "machine"),
            std::string::npos)
      << log;
  // The default (here the harness's folder from the command line) was kept.
  EXPECT_TRUE(std::filesystem::exists(harness.StateDir() / "sensors.order"));
}

TEST(SimFilesTest, ARelativePathOnTheCommandLineIsRefused) {
  DaemonHarness harness;  // the private bus, should the refusal not come
  // Where a relative path would land, should it be taken.
  const std::filesystem::path workingFolder = std::filesystem::current_path();
  std::filesystem::current_path(harness.Folder());
  for (const char* option : {"--state-dir", "--run-dir", "--metrics-textfile"}) {
    ChildProcess daemon({(DaemonHarness::ProgramFolder() / "kelvaned").string(), "--config",
                         (harness.Folder() / "none.conf").string(), "--backend", "sim",
                         "--state-dir", harness.StateDir().string(), "--run-dir",
                         harness.RunDir().string(), option, "kelvane-relative"},
                        harness.Log());
    EXPECT_EQ(daemon.Wait(std::chrono::seconds(5)), 2) << option;
    EXPECT_NE(ReadText(harness.Log()).find(std::string(option) + ": "), std::string::npos);
  }
  EXPECT_NE(ReadText(harness.Log()).find("must be an absolute path"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(harness.Folder() / "kelvane-relative"));
  std::filesystem::current_path(workingFolder);
}

}  // namespace
}  // namespace kelvaned::testing
