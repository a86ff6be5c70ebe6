#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "hw/AcpiLibrary.h"
#include "hw/BoardIdentification.h"
#include "hw/HardwareMonitorLibrary.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/TextConversion.h"

namespace {

namespace fs = std::filesystem;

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
  std::memset(model, 'x', sizeof model);
  IdentifyBoard(model);
  EXPECT_STREQ(model, "") << "no library: an empty name";

  InstallAs("libfake_boardquery.so", "libboardquery.so");
  IdentifyBoard(model);
  EXPECT_STREQ(model, "VANTARA VKA R2.0");

  setenv("FAKE_BOARDQUERY_FILL", "1", 1);
  IdentifyBoard(model);
  unsetenv("FAKE_BOARDQUERY_FILL");
  EXPECT_EQ(std::string(model), std::string(kBoardModelSize - 1, 'Z')) << "always terminated";

  IdentifyBoard(kLibraries / "libfake_noexports.so", model);
  EXPECT_STREQ(model, "") << "no GetModel export";
}

TEST_F(LibraryBindingTest, TheHardwareMonitorIsFoundThroughTheRegistryOrBesideTheProgram) {
  EXPECT_EQ(dali::HardwareMonitorLibraryPath(), folder_ / "libquillmon.so");
  EXPECT_FALSE(dali::BindHardwareMonitor());

  InstallAs("libfake_quillmon.so", "libquillmon.so");
  auto beside = dali::BindHardwareMonitor();
  ASSERT_TRUE(beside);
  EXPECT_EQ(beside->GetData(3, nullptr), 1);

  platform::TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(u"\\SOFTWARE\\Norvik\\Corelane\\", true));
  ASSERT_TRUE(registry.WriteString(
      u"HMDllPath", u"" + platform::Utf8ToUtf16((kLibraries / "libfake_noexports.so").string())));
  EXPECT_EQ(dali::HardwareMonitorLibraryPath(), kLibraries / "libfake_noexports.so");
  EXPECT_FALSE(dali::BindHardwareMonitor()) << "a library without the entry points is not used";

  ASSERT_TRUE(registry.WriteString(u"HMDllPath", u""));
  EXPECT_EQ(dali::HardwareMonitorLibraryPath(), folder_ / "libquillmon.so") << "empty: the default";
}

TEST_F(LibraryBindingTest, AMissingOrIncompleteFirmwareLibraryIsReportedAndNothingIsBound) {
  EXPECT_FALSE(LoadAcpiLibrary());
  InstallAs("libfake_noexports.so", "libnoracpi.so");
  EXPECT_FALSE(LoadAcpiLibrary());
  InitAcpi();

  const platform::MessageBoxRecord message{u"", u"Can not load noracpi.dll"};
  EXPECT_EQ(platform::ShownMessageBoxes(),
            (std::vector<platform::MessageBoxRecord>{message, message, message}));
  EXPECT_EQ(Acpi().AcpiInit, nullptr);
  EXPECT_EQ(Acpi().AcpiGGrp, nullptr);
}

}  // namespace
