// kelvaned on fake hwmon trees: identities, driving and giving back the pwm files, surviving
// shuffled hwmon numbers, a failing sensor, a chip that goes away, kill -9, a refusing driver
// and sleep.
#include "DaemonHarness.h"
#include "FakeHwmonTree.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/mount.h>
#include <thread>

namespace kelvaned::testing {
namespace {

namespace fs = std::filesystem;

const std::vector<int> kFirstBoot = {3, 1, 4, 5, 2};
const std::vector<int> kSecondBoot = {0, 6, 2, 1, 4};  // the same chips, other numbers

class HwmonDaemonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto reason = EnterPrivateSysClass()) GTEST_SKIP() << *reason;
    chips_ = DesktopChips();
    folders_ = LayOutChips(chips_, kFirstBoot);
  }

  void Start(DaemonHarness& harness, const std::string& moreOptions = "") {
    WriteText(harness.Folder() / "kelvaned.conf", "[daemon]\nramp = 100\n" + moreOptions);
    harness.StartDaemon({"--backend", "hwmon"});
  }

  fs::path SuperIo() const { return folders_[0]; }
  fs::path Gpu() const { return folders_[4]; }

  // Every pwm output's files read as the fixture laid them out.
  void ExpectAllGivenBack(const std::vector<std::string>& except = {}) const {
    for (std::size_t i = 0; i < chips_.size(); ++i)
      for (const auto& [attribute, value] : chips_[i].attributes) {
        if (attribute.rfind("pwm", 0) != 0) continue;
        const fs::path file = folders_[i] / attribute;
        if (std::find(except.begin(), except.end(), file.string()) != except.end()) continue;
        EXPECT_EQ(ReadNumber(file), std::stol(value)) << file;
      }
  }

  bool AllManual() const {
    for (int i = 1; i <= 7; ++i)
      if (i != leftAlone_ && ReadNumber(SuperIo() / ("pwm" + std::to_string(i) + "_enable")) != 1)
        return false;
    return ReadNumber(Gpu() / "pwm1_enable") == 1;
  }

  std::vector<FakeChip> chips_;
  std::vector<fs::path> folders_;
  int leftAlone_ = 0;  // a Super I/O output the daemon is told to leave alone
};

TEST_F(HwmonDaemonTest, DrivesEveryPwmByIdentityAndGivesThemBackOnSigterm) {
  DaemonHarness harness;
  Start(harness);
  CommandResult sensors = harness.Ctl({"sensors"});
  for (const char* identity :
       {"nct6798-isa-0290/temp2", "nct6798-isa-0290/fan7", "k10temp-pci-00c3/temp1",
        "nvme-pci-0100/temp1", "nvme-pci-0200/temp1", "amdgpu-pci-0300/temp1"})
    EXPECT_NE(sensors.out.find(identity), std::string::npos) << identity << "\n" << sensors.out;
  EXPECT_NE(sensors.out.find("Tctl"), std::string::npos);
  CommandResult controls = harness.Ctl({"controls"});
  for (const char* identity :
       {"nct6798-isa-0290/pwm1", "nct6798-isa-0290/pwm7", "amdgpu-pci-0300/pwm1"})
    EXPECT_NE(controls.out.find(identity), std::string::npos) << controls.out;

  ASSERT_TRUE(WaitUntil([&] { return AllManual(); }));
  EXPECT_TRUE(fs::exists(harness.RunDir() / "outputs.record"));
  ASSERT_EQ(harness.Ctl({"curve", "nct6798-isa-0290/pwm2", "20:40%", "60:40%", "90:40%"}).status,
            0);
  EXPECT_TRUE(WaitUntil([&] { return ReadNumber(SuperIo() / "pwm2") == 102; }))
      << ReadNumber(SuperIo() / "pwm2");

  // Someone else takes the output back: manual mode again, said once.
  WriteText(SuperIo() / "pwm4_enable", "2\n");
  EXPECT_TRUE(WaitUntil([&] { return ReadNumber(SuperIo() / "pwm4_enable") == 1; }));

  EXPECT_EQ(harness.StopDaemon(SIGTERM), 0);
  ExpectAllGivenBack();
  EXPECT_FALSE(fs::exists(harness.RunDir() / "outputs.record"));
  const std::string log = ReadText(harness.Log());
  EXPECT_NE(log.find("gave back nct6798-isa-0290/pwm3 as recorded"), std::string::npos) << log;
  EXPECT_NE(log.find("pwm4: mode was changed to 2 by someone else"), std::string::npos);
}

TEST_F(HwmonDaemonTest, TheSensorsConfigurationNamesIgnoresAndComputes) {
  DaemonHarness harness;
  const fs::path config = harness.Folder() / "sensors.conf";
  WriteText(config,
            "chip \"nct6798-*\"\n"
            "  label temp2 \"CPU socket\"\n"
            "  ignore temp3\n"
            "  compute temp1 @*2, @/2\n");
  Start(harness, "sensors-config = " + config.string() + "\n");
  const std::string sensors = harness.Ctl({"sensors"}).out;
  EXPECT_NE(sensors.find("CPU socket"), std::string::npos) << sensors;
  EXPECT_EQ(sensors.find("nct6798-isa-0290/temp3"), std::string::npos) << sensors;
  EXPECT_NE(sensors.find("nct6798-isa-0290/temp1           SYSTIN               64.0 C"),
            std::string::npos)
      << sensors;
}

TEST_F(HwmonDaemonTest, ShuffledHwmonNumbersKeepEveryIdentityAndStoredCurve) {
  DaemonHarness harness;
  Start(harness);
  ASSERT_EQ(harness.Ctl({"curve", "nct6798-isa-0290/pwm5", "20:60%", "60:60%", "90:60%"}).status,
            0);
  ASSERT_EQ(harness.Ctl({"curve", "amdgpu-pci-0300/pwm1", "20:30%", "60:30%", "90:30%"}).status, 0);
  const std::string before = harness.Ctl({"sensors"}).out;
  ASSERT_EQ(harness.StopDaemon(SIGTERM), 0);

  ClearChips();
  folders_ = LayOutChips(chips_, kSecondBoot);
  Start(harness);
  EXPECT_EQ(harness.Ctl({"sensors"}).out.size(), before.size());
  EXPECT_TRUE(WaitUntil([&] { return ReadNumber(SuperIo() / "pwm5") == 153; }));
  EXPECT_TRUE(WaitUntil([&] { return ReadNumber(Gpu() / "pwm1") == 77; }));
  EXPECT_EQ(harness.StopDaemon(SIGTERM), 0);
  ExpectAllGivenBack();
}

TEST_F(HwmonDaemonTest, AFailingSensorAndAVanishingChipGoToFullDuty) {
  DaemonHarness harness;
  Start(harness);
  ASSERT_TRUE(WaitUntil([&] { return AllManual(); }));
  // The Super I/O fans follow the CPU chip by default; its reading starts failing.
  const fs::path cpu = folders_[1] / "temp1_input";
  fs::remove(cpu);
  fs::create_directory(cpu);
  EXPECT_TRUE(WaitUntil([&] { return ReadNumber(SuperIo() / "pwm1") == 255; }));
  EXPECT_EQ(harness.ControlNumber("nct6798-isa-0290/pwm1", "LostSource"), 1);
  EXPECT_NE(harness.Ctl({"controls"}).out.find("lost-source"), std::string::npos);
  fs::remove(cpu);
  WriteText(cpu, "40000\n");
  EXPECT_TRUE(
      WaitUntil([&] { return harness.ControlNumber("nct6798-isa-0290/pwm1", "LostSource") == 0; }));

  // The GPU goes away: its control loses its source; the record keeps what cannot go back.
  fs::remove_all(Gpu());
  EXPECT_TRUE(
      WaitUntil([&] { return harness.ControlNumber("amdgpu-pci-0300/pwm1", "LostSource") == 1; }));
  EXPECT_NE(harness.StopDaemon(SIGTERM), 0);
  const std::string record = ReadText(harness.RunDir() / "outputs.record");
  EXPECT_NE(record.find("amdgpu-pci-0300/pwm1"), std::string::npos) << record;
  EXPECT_EQ(record.find("nct6798"), std::string::npos) << record;
  EXPECT_EQ(ReadNumber(SuperIo() / "pwm1"), 101);
}

TEST_F(HwmonDaemonTest, KillNineThenRestoreGivesEverythingBack) {
  DaemonHarness harness;
  leftAlone_ = 7;
  Start(harness, "leave-alone = nct6798-isa-0290/pwm7\n");
  ASSERT_TRUE(WaitUntil([&] { return AllManual(); }));
  EXPECT_EQ(harness.Ctl({"controls"}).out.find("nct6798-isa-0290/pwm7"), std::string::npos);
  EXPECT_EQ(ReadNumber(SuperIo() / "pwm7_enable"), 5);
  EXPECT_EQ(harness.StopDaemon(SIGKILL), 128 + SIGKILL);
  EXPECT_TRUE(AllManual());

  const std::string kelvaned = (DaemonHarness::ProgramFolder() / "kelvaned").string();
  CommandResult restore =
      RunCommand({kelvaned, "--restore", "--run-dir", harness.RunDir().string()});
  EXPECT_EQ(restore.status, 0) << restore.err;
  ExpectAllGivenBack();
  EXPECT_FALSE(fs::exists(harness.RunDir() / "outputs.record"));
  // Again, with no record: harmless.
  EXPECT_EQ(RunCommand({kelvaned, "--restore", "--run-dir", harness.RunDir().string()}).status, 0);
  ExpectAllGivenBack();
}

TEST_F(HwmonDaemonTest, ADriverRefusingEveryModeLeavesTheOutputAtFullDuty) {
  DaemonHarness harness;
  Start(harness);
  ASSERT_TRUE(WaitUntil([&] { return AllManual(); }));
  // pwm3_enable turns read-only: every mode written is refused.
  const fs::path enable = SuperIo() / "pwm3_enable";
  ASSERT_EQ(mount(enable.c_str(), enable.c_str(), nullptr, MS_BIND, nullptr), 0);
  ASSERT_EQ(mount(nullptr, enable.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
  EXPECT_EQ(harness.StopDaemon(SIGTERM), 0);
  EXPECT_EQ(ReadNumber(SuperIo() / "pwm3"), 255);
  ExpectAllGivenBack({(SuperIo() / "pwm3").string(), enable.string()});
  EXPECT_NE(ReadText(harness.Log()).find("pwm3 at full duty"), std::string::npos);
  umount(enable.c_str());
}

TEST_F(HwmonDaemonTest, SleepGivesEveryOutputBackAndWakingTakesThemAgain) {
  DaemonHarness harness(/*withLogind=*/true);
  Start(harness);
  ASSERT_TRUE(WaitUntil([&] { return AllManual(); }));
  EXPECT_TRUE(WaitUntil([&] { return harness.InhibitorsHeld() == 1; }));

  harness.Logind()->Signal(SIGUSR1);  // PrepareForSleep(true)
  EXPECT_TRUE(WaitUntil([&] { return harness.InhibitorsHeld() == 0; }));
  ExpectAllGivenBack();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // ticks go by: still given back
  ExpectAllGivenBack();

  harness.Logind()->Signal(SIGUSR2);  // PrepareForSleep(false)
  EXPECT_TRUE(WaitUntil([&] { return AllManual(); }));
  EXPECT_TRUE(WaitUntil([&] { return harness.InhibitorsHeld() == 1; }));
  EXPECT_EQ(harness.StopDaemon(SIGTERM), 0);
  ExpectAllGivenBack();
}

}  // namespace
}  // namespace kelvaned::testing
