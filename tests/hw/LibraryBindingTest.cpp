/*
 * Tests how the program finds and binds its outside libraries on disk: board identification, the
 * hardware monitor with its HMDllPath registry setting, and the firmware item library. Each test
 * gets a fresh folder named after the process and the test, used as the program folder and for the
 * registry file. InstallAs copies a prebuilt fake library into it under the name the program looks
 * for. TearDown removes the folder, so libraries and settings never pass from one test to the
 * next.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "hw/AcpiLibrary.h"
#include "hw/BoardIdentification.h"
#include "hw/HardwareMonitorLibrary.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "core/support/TextConversion.h"

namespace {

namespace fs = std::filesystem;

// Folder of the prebuilt fake libraries, set at build time.
const fs::path kLibraries = FAKE_LIBRARY_DIR;

class LibraryBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KELVANE_HEADLESS", "1", 1);
    folder_ = fs::temp_directory_path() /
              ("kelvane-hw-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
    setenv("KELVANE_REGISTRY", (folder_ / "registry").c_str(), 1);
    platform::SetProgramFolder(folder_);
    platform::ClearShownMessageBoxes();
  }
  void TearDown() override { fs::remove_all(folder_); }

  void InstallAs(const char* fakeName, const char* programName) {
    fs::copy_file(kLibraries / fakeName, folder_ / programName);
  }
  fs::path folder_;
};

TEST_F(LibraryBindingTest, TheBoardNameComesFromTheLibraryBesideTheProgram) {
  char model[kBoardModelSize];
  // Filled with 'x' so an IdentifyBoard that wrote nothing would fail the empty-name check.
  std::memset(model, 'x', sizeof model);
  IdentifyBoard(model);
  EXPECT_STREQ(model, "") << "no library: an empty name";

  InstallAs("libfake_boardquery.so", "libboardquery.so");
  IdentifyBoard(model);
  EXPECT_STREQ(model, "VANTARA VKA R2.0");

  // With this variable set the expected result is kBoardModelSize - 1 'Z' bytes, so a name filling
  // the buffer still ends in a terminator; the variable is removed right after, affecting only
  // this call.
  setenv("FAKE_BOARDQUERY_FILL", "1", 1);
  IdentifyBoard(model);
  unsetenv("FAKE_BOARDQUERY_FILL");
  EXPECT_EQ(std::string(model), std::string(kBoardModelSize - 1, 'Z')) << "always terminated";

  IdentifyBoard(kLibraries / "libfake_noexports.so", model);
  EXPECT_STREQ(model, "") << "no GetModel export";
}

TEST_F(LibraryBindingTest, TheHardwareMonitorIsFoundThroughTheRegistryOrBesideTheProgram) {
  // With no registry value the path is libquillmon.so in the program folder, and binding fails
  // while nothing is there.
  EXPECT_EQ(dali::HardwareMonitorLibraryPath(), folder_ / "libquillmon.so");
  EXPECT_FALSE(dali::BindHardwareMonitor());

  InstallAs("libfake_quillmon.so", "libquillmon.so");
  auto beside = dali::BindHardwareMonitor();
  ASSERT_TRUE(beside);
  // A count query (null table) for kind 3 through the bound entry points.
  EXPECT_EQ(beside->GetData(3, nullptr), 1);

  platform::TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(u"\\SOFTWARE\\Norvik\\Corelane\\", true));
  ASSERT_TRUE(registry.WriteString(
      u"HMDllPath", u"" + core::Utf8ToUtf16((kLibraries / "libfake_noexports.so").string())));
  EXPECT_EQ(dali::HardwareMonitorLibraryPath(), kLibraries / "libfake_noexports.so");
  // The configured path is used even though its library lacks the entry points, so binding fails
  // despite a usable library in the program folder.
  EXPECT_FALSE(dali::BindHardwareMonitor()) << "a library without the entry points is not used";

  ASSERT_TRUE(registry.WriteString(u"HMDllPath", u""));
  EXPECT_EQ(dali::HardwareMonitorLibraryPath(), folder_ / "libquillmon.so") << "empty: the default";
}

// The configured library runs with the user's rights: only an absolute path to a regular file
// that root or the user owns is taken; anything else is named and the bundled library is used.
TEST_F(LibraryBindingTest, HMDllPathTakesOnlyAnAbsolutePathToAFileOfRootOrTheUser) {
  const std::filesystem::path foreign = folder_ / "foreign.so";
  std::filesystem::copy_file(kLibraries / "libfake_quillmon.so", foreign);
  // Only root can hand the file to another uid; otherwise the ownership case is left out.
  const bool canGiveAway = ::geteuid() == 0 && ::chown(foreign.c_str(), 65534, 65534) == 0;
  struct Case {
    std::string configured;
    const char* why;
  };
  std::vector<Case> cases = {
      {"libfake_quillmon.so", "not an absolute path"},
      {"./libquillmon.so", "not an absolute path"},
      {folder_.string(), "not a regular file"},
      {(folder_ / "missing.so").string(), "No such file"},
  };
  if (canGiveAway) cases.push_back({foreign.string(), "belongs to another user"});
  platform::TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(u"\\SOFTWARE\\Norvik\\Corelane\\", true));
  // Each refused value must give the default path and a stderr message that quotes the configured
  // value and gives the reason.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configured);
    ASSERT_TRUE(registry.WriteString(u"HMDllPath", core::Utf8ToUtf16(c.configured)));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(dali::HardwareMonitorLibraryPath(), folder_ / "libquillmon.so");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("HMDllPath \"" + c.configured + "\""), std::string::npos) << said;
    EXPECT_NE(said.find(c.why), std::string::npos) << said;
  }
  // Skipping only at the end keeps the checks above while reporting that the ownership case did
  // not run.
  if (!canGiveAway) GTEST_SKIP() << "a file of another user needs root to make";
}

TEST_F(LibraryBindingTest, AMissingOrIncompleteFirmwareLibraryIsReportedAndNothingIsBound) {
  EXPECT_FALSE(LoadAcpiLibrary());
  InstallAs("libfake_noexports.so", "libnoracpi.so");
  EXPECT_FALSE(LoadAcpiLibrary());
  // InitAcpi fails the same way, so the three failures give three identical message boxes.
  InitAcpi();

  const platform::MessageBoxRecord message{u"", u"Can not load noracpi.dll"};
  EXPECT_EQ(platform::ShownMessageBoxes(),
            (std::vector<platform::MessageBoxRecord>{message, message, message}));
  // After the failures no entry point is bound.
  EXPECT_EQ(Acpi().AcpiInit, nullptr);
  EXPECT_EQ(Acpi().AcpiGGrp, nullptr);
}

}  // namespace
