// kelvaned on fake hwmon trees: every output left to the firmware until asked, identities,
// driving and giving back the pwm files, reading what libsensors reads without opening a file per
// tick, surviving shuffled hwmon numbers, a failing sensor, a chip that goes away, kill -9, a
// refusing driver and sleep; one daemon at a time, damaged and stale records, fatal signals.
#include "DaemonHarness.h"
#include "FakeHwmonTree.h"
#include "OpenWatch.h"

#include <gtest/gtest.h>
#include <sensors/sensors.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <set>
#include <cstdio>
#include <sys/mount.h>
#include <sys/resource.h>
#include <thread>

namespace kelvaned::testing {
namespace {

namespace fs = std::filesystem;

const std::vector<int> kFirstBoot = {3, 1, 4, 5, 2};
const std::vector<int> kSecondBoot = {0, 6, 2, 1, 4};  // the same chips, other numbers

// sysfs makes a descriptor on a device that went away fail (ENODEV); a tmpfs would go on showing
// the old text, so the fixture empties an attribute before it takes it away.
void EmptyAndRemove(const fs::path& path) {
  if (fs::is_directory(path)) {
    for (const auto& entry : fs::recursive_directory_iterator(path))
      if (entry.is_regular_file() && !entry.is_symlink()) WriteText(entry.path(), "");
  } else {
    WriteText(path, "");
  }
  fs::remove_all(path);
}

// A driver that errors: a kept descriptor reads nothing and opening the file afresh fails too.
void BreakAttribute(const fs::path& file) {
  EmptyAndRemove(file);
  fs::create_directory(file);
}

// Every input's value and alarm as libsensors reads them in this process (same namespace, same
// system configuration as the daemon), as "value alarm" text the way kelvanectl --json shows it.
std::map<std::string, std::string> LibsensorsReadings() {
  std::map<std::string, std::string> readings;
  if (sensors_init(nullptr) != 0) return readings;
  int chipIndex = 0;
  while (const sensors_chip_name* chip = sensors_get_detected_chips(nullptr, &chipIndex)) {
    char chipName[256];
    sensors_snprintf_chip_name(chipName, sizeof chipName, chip);
    int featureIndex = 0;
    while (const sensors_feature* feature = sensors_get_features(chip, &featureIndex)) {
      const std::map<sensors_feature_type,
                     std::pair<sensors_subfeature_type, sensors_subfeature_type>>
          parts = {
              {SENSORS_FEATURE_TEMP,
               {SENSORS_SUBFEATURE_TEMP_INPUT, SENSORS_SUBFEATURE_TEMP_ALARM}},
              {SENSORS_FEATURE_FAN, {SENSORS_SUBFEATURE_FAN_INPUT, SENSORS_SUBFEATURE_FAN_ALARM}},
              {SENSORS_FEATURE_IN, {SENSORS_SUBFEATURE_IN_INPUT, SENSORS_SUBFEATURE_IN_ALARM}},
              {SENSORS_FEATURE_POWER,
               {SENSORS_SUBFEATURE_POWER_INPUT, SENSORS_SUBFEATURE_POWER_ALARM}},
              {SENSORS_FEATURE_CURR,
               {SENSORS_SUBFEATURE_CURR_INPUT, SENSORS_SUBFEATURE_CURR_ALARM}},
          };
      if (!parts.count(feature->type)) continue;
      const auto [type, alarmType] = parts.at(feature->type);
      const sensors_subfeature* input = sensors_get_subfeature(chip, feature, type);
      const sensors_subfeature* alarm = sensors_get_subfeature(chip, feature, alarmType);
      double value = 0;
      double raised = 0;
      if (!input || sensors_get_value(chip, input->number, &value) != 0) continue;
      if (alarm) sensors_get_value(chip, alarm->number, &raised);
      char text[64];
      std::snprintf(text, sizeof text, "%.6g %s", value, raised != 0 ? "true" : "false");
      readings[std::string(chipName) + "/" + feature->name] = text;
    }
  }
  sensors_cleanup();
  return readings;
}

// The same from `kelvanectl sensors --json`.
std::map<std::string, std::string> DaemonReadings(const DaemonHarness& harness) {
  std::map<std::string, std::string> readings;
  const std::string json = harness.Ctl({"sensors", "--json"}).out;
  auto field = [&json](std::size_t from, const std::string& name) {
    const std::size_t start = json.find("\"" + name + "\":", from) + name.size() + 3;
    return json.substr(start, json.find_first_of(",}", start) - start);
  };
  for (std::size_t at = json.find("{\"identity\":"); at != std::string::npos;
       at = json.find("{\"identity\":", at + 1)) {
    const std::string identity = field(at, "identity");
    readings[identity.substr(1, identity.size() - 2)] =
        field(at, "value") + " " + field(at, "alarm");
  }
  return readings;
}

class HwmonDaemonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto reason = EnterPrivateSysClass()) GTEST_SKIP() << *reason;
    chips_ = DesktopChips();
    folders_ = LayOutChips(chips_, kFirstBoot);
  }

  // Most tests here are about taking and giving back every output: they start the daemon with
  // take = all. `take` asked leaves each output to the firmware until a setting is applied.
  void Start(DaemonHarness& harness, const std::string& moreOptions = "",
             const std::string& take = "all") {
    // Failsafes after three 50 ms ticks, so the tests need not wait seconds.
    WriteText(harness.Folder() / "kelvaned.conf",
              "[daemon]\ntake = " + take +
                  "\nramp = 100\nlost-seconds = 0.15\nstall-seconds = 0.15\n" + moreOptions);
    harness.StartDaemon({"--backend", "hwmon"});
  }

  // kelvaned run by hand beside the harness's, on the same run folder.
  CommandResult RunKelvaned(const DaemonHarness& harness,
                            std::vector<std::string> arguments) const {
    const std::string program = (DaemonHarness::ProgramFolder() / "kelvaned").string();
    arguments.insert(arguments.begin(), {program, "--run-dir", harness.RunDir().string()});
    return RunCommand(arguments);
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
  // Real chips have no simulation on the bus to inject faults into.
  CommandResult fault = harness.Ctl({"fault", "stall", "nct6798-isa-0290/pwm1", "on"});
  EXPECT_EQ(fault.status, 1);
  EXPECT_NE(fault.err.find("only its simulated board"), std::string::npos) << fault.err;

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

TEST_F(HwmonDaemonTest, AFreshDaemonLeavesEveryOutputToTheFirmwareUntilASettingHandsOneOver) {
  // An empty header and a GPU in zero-rpm idle: the firmware's business, no stall of ours.
  WriteText(SuperIo() / "fan5_input", "0\n");
  WriteText(Gpu() / "fan1_input", "0\n");
  DaemonHarness harness;
  OpenWatch watch(folders_);
  Start(harness, "", "asked");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // six ticks
  for (const std::string& opened : watch.Opened())
    EXPECT_FALSE(opened.ends_with("_enable")) << opened;
  ExpectAllGivenBack();
  EXPECT_FALSE(fs::exists(harness.RunDir() / "outputs.record"));
  const std::string table = harness.Ctl({"controls"}).out;
  EXPECT_EQ(table.find("owned"), std::string::npos) << table;
  EXPECT_EQ(table.find("stalled"), std::string::npos) << table;
  const std::string json = harness.Ctl({"controls", "--json"}).out;
  EXPECT_EQ(json.find("\"owned\":true"), std::string::npos) << json;
  // Its duty is shown as the firmware runs it.
  EXPECT_NE(json.find("{\"identity\":\"nct6798-isa-0290/pwm2\",\"name\":\"fan2\",\"display_name\":"
                      "\"fan2\",\"profile\":2,\"duty\":102,"),
            std::string::npos)
      << json;

  // A curve takes its output before the call returns, and that one alone.
  const fs::path pwm2 = SuperIo() / "pwm2";
  const fs::path pwm2Enable = SuperIo() / "pwm2_enable";
  ASSERT_EQ(harness.Ctl({"curve", "nct6798-isa-0290/pwm2", "20:60%", "60:60%", "90:60%"}).status,
            0);
  EXPECT_EQ(ReadNumber(pwm2Enable), 1);
  EXPECT_EQ(harness.ControlNumber("nct6798-isa-0290/pwm2", "Owned"), 1);
  EXPECT_TRUE(WaitUntil([&] { return ReadNumber(pwm2) == 153; }));
  ExpectAllGivenBack({pwm2.string(), pwm2Enable.string()});
  EXPECT_NE(harness.Ctl({"controls"}).out.find("  owned  "), std::string::npos);

  // Released: back as the firmware had it, the record gone; again is fine; a wrong name is not.
  CommandResult released = harness.Ctl({"release", "nct6798-isa-0290/pwm2"});
  EXPECT_EQ(released.status, 0) << released.err;
  EXPECT_EQ(released.out, "nct6798-isa-0290/pwm2: given back to the firmware\n");
  ExpectAllGivenBack();
  EXPECT_FALSE(fs::exists(harness.RunDir() / "outputs.record"));
  EXPECT_EQ(harness.Ctl({"release", "nct6798-isa-0290/pwm2"}).out,
            "nct6798-isa-0290/pwm2: already with the firmware\n");
  CommandResult unknown = harness.Ctl({"release", "pwm9"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "kelvanectl: no control pwm9 (see kelvanectl controls)\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ExpectAllGivenBack();
  ASSERT_EQ(harness.StopDaemon(SIGTERM), 0);

  // After a restart the released output stays the firmware's; a state written before outputs
  // were left to the firmware keeps its control (no "owned") driven.
  const fs::path stateFile = harness.StateDir() / "kelvaned.state";
  std::string state = ReadText(stateFile);
  EXPECT_NE(
      state.find("\"nct6798-isa-0290/pwm2\" display \"fan2\" profile 4 ecmode 0 fanstop 0 owned 0"),
      std::string::npos)
      << state;
  state.insert(state.rfind("end\n"),
               "control \"nct6798-isa-0290/pwm3\" display \"fan3\" profile 3 ecmode 0 fanstop 0\n");
  WriteText(stateFile, state);
  Start(harness, "", "asked");
  ASSERT_TRUE(WaitUntil([&] { return ReadNumber(SuperIo() / "pwm3_enable") == 1; }));
  const fs::path pwm3 = SuperIo() / "pwm3";
  const fs::path pwm3Enable = SuperIo() / "pwm3_enable";
  ExpectAllGivenBack({pwm3.string(), pwm3Enable.string()});

  // Release and Resume of everything: Resume takes back only what was handed over.
  ASSERT_EQ(harness.Ctl({"release"}).status, 0);
  ExpectAllGivenBack();
  ASSERT_EQ(harness.Ctl({"resume"}).status, 0);
  ASSERT_TRUE(WaitUntil([&] { return ReadNumber(pwm3Enable) == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ExpectAllGivenBack({pwm3.string(), pwm3Enable.string()});
  EXPECT_EQ(harness.StopDaemon(SIGTERM), 0);
  ExpectAllGivenBack();
}

TEST_F(HwmonDaemonTest, ReadsWhatLibsensorsReadsWithoutOpeningAFilePerTick) {
  // Every kind the daemon reads, and alarms.
  WriteText(Gpu() / "in0_input", "1250\n");
  WriteText(Gpu() / "curr1_input", "3500\n");
  WriteText(Gpu() / "power1_input", "45500000\n");
  WriteText(Gpu() / "power1_alarm", "0\n");
  WriteText(Gpu() / "temp1_alarm", "0\n");
  WriteText(SuperIo() / "fan3_alarm", "1\n");
  DaemonHarness harness;
  Start(harness);
  ASSERT_TRUE(WaitUntil([&] { return AllManual(); }));

  // New values, written in place as sysfs shows them, are read on the next ticks.
  WriteText(folders_[1] / "temp1_input", "61125\n");
  WriteText(SuperIo() / "fan3_input", "1234\n");
  WriteText(Gpu() / "power1_input", "50250000\n");
  WriteText(Gpu() / "power1_alarm", "1\n");
  WriteText(Gpu() / "temp1_alarm", "1\n");
  WriteText(SuperIo() / "fan3_alarm", "0\n");
  ASSERT_TRUE(WaitUntil([&] {
    std::map<std::string, std::string> readings = DaemonReadings(harness);
    return readings["k10temp-pci-00c3/temp1"] == "61.125 false" &&
           readings["nct6798-isa-0290/fan3"] == "1234 false";
  }));
  OpenWatch watch(folders_);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // six ticks
  EXPECT_EQ(watch.Opened(), std::vector<std::string>{});

  // Each input is held open by the daemon.
  std::set<fs::path> held;
  for (const auto& entry :
       fs::directory_iterator("/proc/" + std::to_string(harness.Daemon().Pid()) + "/fd"))
    held.insert(fs::read_symlink(entry.path()));
  for (const fs::path& folder : folders_)
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with("_input") || name.ends_with("_alarm")) {
        EXPECT_TRUE(held.count(entry.path())) << entry.path();
      }
    }

  const std::map<std::string, std::string> daemon = DaemonReadings(harness);
  const std::map<std::string, std::string> libsensors = LibsensorsReadings();
  EXPECT_EQ(daemon.size(), 18u);
  EXPECT_EQ(daemon, libsensors);
  EXPECT_EQ(daemon.at("amdgpu-pci-0300/power1"), "50.25 true");
  EXPECT_EQ(daemon.at("amdgpu-pci-0300/temp1"), "52 true");
  EXPECT_EQ(daemon.at("amdgpu-pci-0300/in0"), "1.25 false");
  EXPECT_EQ(daemon.at("amdgpu-pci-0300/curr1"), "3.5 false");
  EXPECT_EQ(daemon.at("nct6798-isa-0290/fan3"), "1234 false");
}

TEST_F(HwmonDaemonTest, TheSensorsConfigurationNamesIgnoresAndComputes) {
  DaemonHarness harness;
  const fs::path config = harness.Folder() / "sensors.conf";
  WriteText(config,
            "chip \"nct6798-*\"\n"
            "  label temp2 \"CPU socket\"\n"
            "  ignore temp3\n"
            "  compute temp1 @*2, @/2\n"
            "chip \"it8728-*\" \"k10temp-*\"\n"  // not this chip: its temp2 is read as it is
            "  compute temp2 @*3, @/3\n");
  Start(harness, "sensors-config = " + config.string() + "\n");
  const std::string sensors = harness.Ctl({"sensors"}).out;
  EXPECT_NE(sensors.find("CPU socket"), std::string::npos) << sensors;
  EXPECT_EQ(sensors.find("nct6798-isa-0290/temp3"), std::string::npos) << sensors;
  EXPECT_NE(sensors.find("nct6798-isa-0290/temp1           SYSTIN               64.0 C"),
            std::string::npos)
      << sensors;

  // The computed input follows its file through libsensors, tick by tick, and is the only one
  // opened on a tick.
  WriteText(SuperIo() / "temp1_input", "40500\n");
  WriteText(SuperIo() / "temp2_input", "41500\n");
  EXPECT_TRUE(WaitUntil([&] {
    std::map<std::string, std::string> readings = DaemonReadings(harness);
    return readings["nct6798-isa-0290/temp1"] == "81 false" &&
           readings["nct6798-isa-0290/temp2"] == "41.5 false";
  }));
  OpenWatch watch(folders_);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::vector<std::string> opened = watch.Opened();
  EXPECT_FALSE(opened.empty());
  opened.erase(std::remove(opened.begin(), opened.end(), "hwmon3/temp1_input"), opened.end());
  EXPECT_EQ(opened, std::vector<std::string>{});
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
  BreakAttribute(cpu);
  EXPECT_TRUE(WaitUntil([&] { return ReadNumber(SuperIo() / "pwm1") == 255; }));
  EXPECT_EQ(harness.ControlNumber("nct6798-isa-0290/pwm1", "LostSource"), 1);
  EXPECT_NE(harness.Ctl({"controls"}).out.find("lost-source"), std::string::npos);
  fs::remove(cpu);
  WriteText(cpu, "40000\n");
  EXPECT_TRUE(
      WaitUntil([&] { return harness.ControlNumber("nct6798-isa-0290/pwm1", "LostSource") == 0; }));

  // The CPU chip goes away and comes back at the same path: read again.
  EmptyAndRemove(folders_[1]);
  EXPECT_TRUE(
      WaitUntil([&] { return harness.ControlNumber("nct6798-isa-0290/pwm1", "LostSource") == 1; }));
  LayOutChips({chips_[1]}, {kFirstBoot[1]});
  EXPECT_TRUE(
      WaitUntil([&] { return harness.ControlNumber("nct6798-isa-0290/pwm1", "LostSource") == 0; }));

  // The GPU goes away: its control loses its source; the record keeps what cannot go back.
  EmptyAndRemove(Gpu());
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

TEST_F(HwmonDaemonTest, OneDaemonAtATimeAndNoRestoreUnderARunningOne) {
  DaemonHarness harness;
  Start(harness);
  ASSERT_TRUE(WaitUntil([&] { return AllManual(); }));
  const std::string record = ReadText(harness.RunDir() / "outputs.record");

  CommandResult second = RunKelvaned(
      harness, {"--backend", "hwmon", "--state-dir", (harness.Folder() / "other").string()});
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.err.find("kelvaned is already running (pid " +
                            std::to_string(harness.Daemon().Pid()) + ")"),
            std::string::npos)
      << second.err;
  CommandResult restore = RunKelvaned(harness, {"--restore"});
  EXPECT_EQ(restore.status, 1);
  EXPECT_NE(restore.err.find("nothing is restored"), std::string::npos) << restore.err;
  // A daemon on another run folder gets past the lock, but not past the bus name.
  const std::string program = (DaemonHarness::ProgramFolder() / "kelvaned").string();
  CommandResult nameTaken =
      RunCommand({program, "--backend", "hwmon", "--run-dir", (harness.Folder() / "run2").string(),
                  "--state-dir", (harness.Folder() / "state2").string()});
  EXPECT_EQ(nameTaken.status, 1);
  EXPECT_NE(nameTaken.err.find("another process owns org.kelvane.FanControl1"), std::string::npos)
      << nameTaken.err;
  EXPECT_FALSE(fs::exists(harness.Folder() / "run2" / "outputs.record"));
  // Neither touched an output nor the record: the first daemon still drives.
  EXPECT_TRUE(AllManual());
  EXPECT_EQ(ReadText(harness.RunDir() / "outputs.record"), record);
  ASSERT_EQ(harness.Ctl({"curve", "nct6798-isa-0290/pwm2", "20:40%", "60:40%", "90:40%"}).status,
            0);
  EXPECT_TRUE(WaitUntil([&] { return ReadNumber(SuperIo() / "pwm2") == 102; }));

  EXPECT_EQ(harness.StopDaemon(SIGTERM), 0);
  ExpectAllGivenBack();
  EXPECT_EQ(ReadText(harness.RunDir() / "kelvaned.lock"), "") << "a clean stop leaves no doubt";
}

TEST_F(HwmonDaemonTest, ADamagedRecordGivesBackEveryIntactEntryAndTrustsNoManualMode) {
  DaemonHarness harness;
  Start(harness);
  ASSERT_TRUE(WaitUntil([&] { return AllManual(); }));
  ASSERT_EQ(harness.StopDaemon(SIGKILL), 128 + SIGKILL);

  // The crash tore pwm3's entry.
  const fs::path recordFile = harness.RunDir() / "outputs.record";
  std::string record = ReadText(recordFile);
  const std::size_t pwm3 = record.find("pwm3\"");
  ASSERT_NE(pwm3, std::string::npos) << record;
  record.erase(pwm3, record.find('\n', pwm3) - pwm3);
  WriteText(recordFile, record);

  CommandResult restore = RunKelvaned(harness, {"--restore"});
  EXPECT_EQ(restore.status, 1);
  ExpectAllGivenBack({(SuperIo() / "pwm3").string(), (SuperIo() / "pwm3_enable").string()});
  EXPECT_EQ(ReadNumber(SuperIo() / "pwm3_enable"), 1) << "its entry is gone: nothing is known";
  EXPECT_EQ(ReadText(recordFile.string() + ".corrupt.1"), record);
  EXPECT_FALSE(fs::exists(recordFile));

  // The next start does not take the crashed run's manual duty for the firmware's.
  Start(harness);
  ASSERT_TRUE(WaitUntil([&] { return AllManual(); }));
  EXPECT_EQ(harness.StopDaemon(SIGTERM), 0);
  ExpectAllGivenBack({(SuperIo() / "pwm3").string(), (SuperIo() / "pwm3_enable").string()});
  EXPECT_EQ(ReadNumber(SuperIo() / "pwm3_enable"), 2);
  const std::string log = ReadText(harness.Log());
  EXPECT_NE(log.find("pwm3: found in manual mode"), std::string::npos) << log;
  EXPECT_NE(log.find("after a run (pid "), std::string::npos) << log;
}

TEST_F(HwmonDaemonTest, ARecordLeftBehindNeverOverwritesANewerSetting) {
  DaemonHarness harness;
  Start(harness);
  ASSERT_TRUE(WaitUntil([&] { return AllManual(); }));
  // The run folder turns read-only: the outputs go back at stop, the record cannot go.
  const fs::path run = harness.RunDir();
  ASSERT_EQ(mount(run.c_str(), run.c_str(), nullptr, MS_BIND, nullptr), 0);
  ASSERT_EQ(mount(nullptr, run.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
  EXPECT_EQ(harness.StopDaemon(SIGTERM), 0);
  ExpectAllGivenBack();
  umount(run.c_str());
  ASSERT_TRUE(fs::exists(run / "outputs.record"));

  // The user sets pwm2 to the firmware's mode 3 meanwhile; a start must not replay the record.
  WriteText(SuperIo() / "pwm2", "50\n");
  WriteText(SuperIo() / "pwm2_enable", "3\n");
  Start(harness);
  ASSERT_TRUE(WaitUntil([&] { return ReadNumber(SuperIo() / "pwm2_enable") == 1; }));
  EXPECT_EQ(harness.StopDaemon(SIGTERM), 0);
  EXPECT_EQ(ReadNumber(SuperIo() / "pwm2_enable"), 3);
  EXPECT_EQ(ReadNumber(SuperIo() / "pwm2"), 50);
  EXPECT_NE(ReadText(harness.Log()).find("pwm2: left as it is in mode 3"), std::string::npos);
}

TEST_F(HwmonDaemonTest, FatalSignalsGiveEveryOutputBackAndMeaninglessOnesAreIgnored) {
  const rlimit noCore{0, 0};  // the signals below would dump core
  setrlimit(RLIMIT_CORE, &noCore);
  for (int fatal : {SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
    DaemonHarness harness;
    Start(harness);
    ASSERT_TRUE(WaitUntil([&] { return AllManual(); })) << sigabbrev_np(fatal);
    EXPECT_EQ(harness.StopDaemon(fatal), 128 + fatal) << sigabbrev_np(fatal);
    ExpectAllGivenBack();
    EXPECT_NE(ReadText(harness.Log()).find("fatal signal " + std::to_string(fatal)),
              std::string::npos);
    // The unit's ExecStopPost finds every output already back.
    EXPECT_EQ(RunKelvaned(harness, {"--restore"}).status, 0);
    ExpectAllGivenBack();
  }
  DaemonHarness harness;
  Start(harness);
  ASSERT_TRUE(WaitUntil([&] { return AllManual(); }));
  for (int meaningless : {SIGUSR1, SIGUSR2, SIGALRM}) harness.Daemon().Signal(meaningless);
  ASSERT_EQ(harness.Ctl({"curve", "nct6798-isa-0290/pwm2", "20:40%", "60:40%", "90:40%"}).status,
            0);
  EXPECT_TRUE(WaitUntil([&] { return ReadNumber(SuperIo() / "pwm2") == 102; }));
  EXPECT_TRUE(AllManual());
  EXPECT_EQ(harness.StopDaemon(SIGTERM), 0);
  ExpectAllGivenBack();
}

}  // namespace
}  // namespace kelvaned::testing
