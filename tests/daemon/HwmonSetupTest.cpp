// The fan setup end to end: kelvaned on the amd-fans machine (fake hwmon files whose fans follow
// their outputs through FanPhysics: pwm2 drives fan3, header 4 is empty), kelvanectl on the
// private bus. It finds the crossed fan and the empty header and calibrates within a few percent
// of the physics, and every way out of a setup leaves every output where it was. Each test in
// its own mount namespace (as root; skipped otherwise).
#include "DaemonHarness.h"
#include "FanPhysicsRunner.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace kelvane::fixtures {
namespace {

namespace fs = std::filesystem;
using kelvaned::testing::ChildProcess;
using kelvaned::testing::CommandResult;
using kelvaned::testing::DaemonHarness;
using kelvaned::testing::ReadNumber;
using kelvaned::testing::ReadText;
using kelvaned::testing::RunCommand;
using kelvaned::testing::WaitUntil;
using kelvaned::testing::WriteText;
using std::chrono::seconds;

const std::string kChip = "nct6798-isa-0290";
const std::string kPwm2 = kChip + "/pwm2";
const std::string kPwm4 = kChip + "/pwm4";

// The value of `key` in the JSON object that holds `"identity":"<identity>"`, as written.
std::string Field(const std::string& json, const std::string& identity, const std::string& key) {
  const std::size_t object = json.find("\"identity\":\"" + identity + "\"");
  if (object == std::string::npos) return "<no " + identity + ">";
  const std::size_t at = json.find("\"" + key + "\":", object);
  if (at == std::string::npos || at > json.find('}', object)) return "<no " + key + ">";
  const std::size_t start = at + key.size() + 3;
  const std::size_t end =
      json[start] == '[' ? json.find(']', start) + 1 : json.find_first_of(",}", start);
  return json.substr(start, end - start);
}

double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Every pwm output's duty and mode, by file.
using Registers = std::map<std::string, long>;

class HwmonSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto reason = kelvaned::testing::EnterPrivateSysClass()) GTEST_SKIP() << *reason;
    fixture_ = *FindFixture("amd-fans");
    folders_ = LayOut(fixture_);
    auto chips = FansOf(fixture_, folders_);
    ASSERT_TRUE(chips);
    runner_ = std::make_unique<FanPhysicsRunner>(std::move(*chips));
    runner_->Settle();
    runner_->Start();
    WriteText(harness_.Folder() / "kelvaned.conf", "[daemon]\n");
    harness_.StartDaemon({"--backend", "hwmon"});
  }
  void TearDown() override {
    if (runner_) runner_->Stop();
  }

  Registers Now() const {
    Registers registers;
    for (int n = 1; n <= 7; ++n)
      for (const char* suffix : {"", "_enable"}) {
        const std::string name = "pwm" + std::to_string(n) + suffix;
        registers[name] = ReadNumber(folders_[0] / name);
      }
    registers["gpu pwm1"] = ReadNumber(folders_[4] / "pwm1");
    registers["gpu pwm1_enable"] = ReadNumber(folders_[4] / "pwm1_enable");
    return registers;
  }
  // The registers as the firmware had them before anyone took an output.
  Registers Firmware() const {
    Registers registers;
    for (const auto& [name, value] : fixture_.chips[0].attributes)
      if (name.rfind("pwm", 0) == 0) registers[name] = std::stol(value);
    registers["gpu pwm1"] = std::stol(fixture_.chips[4].attributes.at("pwm1"));
    registers["gpu pwm1_enable"] = std::stol(fixture_.chips[4].attributes.at("pwm1_enable"));
    return registers;
  }
  // Waits for the registers to be `expected` (the daemon's own control needs a tick or two).
  void ExpectBack(const Registers& expected) {
    WaitUntil([&] { return Now() == expected; }, seconds(3));
    EXPECT_EQ(Now(), expected);
  }
  // A setup of pwm2 under way in the background, kelvanectl's output in `log`.
  std::unique_ptr<ChildProcess> StartSetup(const fs::path& log) {
    auto setup = std::make_unique<ChildProcess>(
        std::vector<std::string>{(DaemonHarness::ProgramFolder() / "kelvanectl").string(), "setup",
                                 kPwm2},
        log);
    EXPECT_TRUE(WaitUntil([&] { return ReadNumber(folders_[0] / "pwm2") == 255; }, seconds(15)))
        << "the setup did not raise pwm2:\n"
        << ReadText(log);
    return setup;
  }
  bool Logged(const std::string& text) const {
    return ReadText(harness_.Log()).find(text) != std::string::npos;
  }

  HwmonFixture fixture_;
  std::vector<fs::path> folders_;
  std::unique_ptr<FanPhysicsRunner> runner_;
  DaemonHarness harness_;
};

TEST_F(HwmonSetupTest, FindsTheCrossedFanAndTheEmptyHeaderAndCalibratesWithinAFewPercent) {
  // pwm2 in the daemon's hands (a profile applied to it), the others in the firmware's.
  ASSERT_EQ(harness_.Ctl({"profile", kPwm2, "2"}).status, 0);
  ASSERT_TRUE(WaitUntil([&] { return ReadNumber(folders_[0] / "pwm2_enable") == 1; }));
  std::this_thread::sleep_for(seconds(1));  // its curve has had a tick
  const Registers before = Now();
  ASSERT_EQ(before.at("pwm4_enable"), 2);

  const CommandResult setup = harness_.Ctl({"setup", kPwm2, kPwm4, "--json"});
  ASSERT_EQ(setup.status, 0) << setup.err << setup.out;
  const std::string& json = setup.out;
  EXPECT_EQ(json.rfind("{\"completed\":true,\"reason\":\"\",\"controls\":[", 0), 0u) << json;
  // pwm2 drives fan3 (not fan2), which the physics starts at 28 %, stops below 18 % and turns
  // at 1200 rpm at full duty.
  EXPECT_EQ(Field(json, kPwm2, "fans"), "[\"" + kChip + "/fan3\"]");
  EXPECT_EQ(Field(json, kPwm2, "connected"), "true");
  EXPECT_NEAR(Number(Field(json, kPwm2, "start_duty_percent")), 28, 3) << json;
  EXPECT_NEAR(Number(Field(json, kPwm2, "stop_duty_percent")), 18, 3) << json;
  EXPECT_NEAR(Number(Field(json, kPwm2, "max_rpm")), 1200, 36) << json;
  EXPECT_EQ(Field(json, kPwm4, "fans"), "[]");
  EXPECT_EQ(Field(json, kPwm4, "connected"), "false");
  EXPECT_EQ(Field(json, kPwm4, "max_rpm"), "null");
  // pwm2 back on its curve, the rest back in the firmware's mode and duty.
  ExpectBack(before);
  EXPECT_EQ(harness_.ControlNumber(kPwm2, "Owned"), 1);
  EXPECT_EQ(harness_.ControlNumber(kPwm4, "Owned"), 0);

  // Kept by identity, and shown by `controls` beside what it was before.
  const std::string controls = harness_.Ctl({"controls", "--json"}).out;
  EXPECT_EQ(Field(controls, kPwm2, "fans"), "[\"" + kChip + "/fan3\"]");
  EXPECT_EQ(Field(controls, kPwm4, "connected"), "false");
  EXPECT_EQ(Field(controls, kChip + "/pwm1", "connected"), "null");  // never set up
  EXPECT_EQ(Field(controls, kChip + "/pwm1", "fans"), "[\"" + kChip + "/fan1\"]");
  EXPECT_EQ(Field(controls, kChip + "/pwm1", "role_source"), "\"rule\"");
  const std::string state = ReadText(harness_.StateDir() / "kelvaned.state");
  EXPECT_NE(state.find("fan \"" + kPwm4 + "\" not-connected\n"), std::string::npos) << state;
  EXPECT_NE(state.find("calibration \"" + kPwm2 + "\" stop "), std::string::npos) << state;
  const std::string table = harness_.Ctl({"controls"}).out;
  EXPECT_NE(table.find("not connected"), std::string::npos) << table;
  EXPECT_NE(table.find("fans " + kChip + "/fan3"), std::string::npos) << table;
  EXPECT_EQ(harness_.ControlNumber(kPwm4, "Stalled"), 0);

  // An empty header alone, as a table: found out in a few seconds.
  const CommandResult alone = harness_.Ctl({"setup", kChip + "/pwm7"});
  EXPECT_EQ(alone.status, 0) << alone.err;
  EXPECT_NE(alone.out.find("control"), std::string::npos) << alone.out;
  const std::string pwm7 = kChip + "/pwm7";
  EXPECT_NE(alone.out.find(pwm7 + std::string(29 - pwm7.size(), ' ') + "not connected\n"),
            std::string::npos)
      << alone.out;
  ExpectBack(before);
}

// Every way out of a setup, with every output in the firmware's hands: each goes back to the
// mode and duty the firmware had.
TEST_F(HwmonSetupTest, EveryWayOutGivesEveryOutputBack) {
  struct WayOut {
    const char* name;
    std::function<void(ChildProcess& setup)> take;
    int setupStatus;         // kelvanectl's exit status
    const char* setupSays;   // in its output
    const char* daemonSays;  // in the daemon's log ("" when the daemon is gone)
  };
  const std::vector<WayOut> waysOut = {
      {"a CPU temperature over its limit",
       [this](ChildProcess&) { WriteText(folders_[1] / "temp1_input", "90000\n"); }, 1,
       "over the setup's limit 85.0", "fan setup stopped: k10temp-pci-00c3/temp1 (Tctl) at"},
      {"SIGTERM of kelvanectl", [](ChildProcess& setup) { setup.Signal(SIGTERM); }, 128 + SIGTERM,
       "the setup stopped: cancelled", "fan setup stopped: cancelled"},
      {"Ctrl-C of kelvanectl", [](ChildProcess& setup) { setup.Signal(SIGINT); }, 128 + SIGINT,
       "the setup stopped: cancelled", "fan setup stopped: cancelled"},
      {"kelvanectl killed: the caller leaves the bus",
       [](ChildProcess& setup) { setup.Signal(SIGKILL); }, 128 + SIGKILL, "",
       "left the bus; every output is back where it was"},
      {"CancelSetup from another client",
       [](ChildProcess&) {
         RunCommand({"/usr/bin/busctl", "--system", "call", "org.kelvane.FanControl1",
                     "/org/kelvane/FanControl1", "org.kelvane.FanControl1.Manager", "CancelSetup"});
       },
       1, "the setup stopped: cancelled", "fan setup stopped: cancelled"},
      {"a tach that never settles",
       [this](ChildProcess&) {
         // fan1 stalls and frees itself every second: it never holds a speed.
         for (int i = 0; i < 20; ++i) {
           runner_->WithPhysics(
               0, [i](kelvaned::FanPhysics& physics) { physics.SetStalled(0, i % 2 == 0); });
           std::this_thread::sleep_for(seconds(1));
         }
         runner_->WithPhysics(0,
                              [](kelvaned::FanPhysics& physics) { physics.SetStalled(0, false); });
       },
       1, "did not settle within 15 s", "did not settle within 15 s"},
  };
  ASSERT_EQ(harness_.Ctl({"release"}).status, 0);
  const Registers firmware = Firmware();
  ExpectBack(firmware);
  for (const WayOut& way : waysOut) {
    SCOPED_TRACE(way.name);
    WriteText(folders_[1] / "temp1_input", "45000\n");
    const fs::path log = harness_.Folder() / (std::string(way.name) + ".log");
    std::unique_ptr<ChildProcess> setup = StartSetup(log);
    way.take(*setup);
    EXPECT_EQ(setup->Wait(seconds(30)), way.setupStatus) << ReadText(log);
    EXPECT_NE(ReadText(log).find(way.setupSays), std::string::npos) << ReadText(log);
    EXPECT_TRUE(WaitUntil([&] { return Logged(way.daemonSays); }, seconds(5)))
        << ReadText(harness_.Log());
    ExpectBack(firmware);
    EXPECT_EQ(harness_.ControlNumber(kPwm2, "Owned"), 0);
    EXPECT_FALSE(fs::exists(harness_.RunDir() / "outputs.record"));
  }
  WriteText(folders_[1] / "temp1_input", "45000\n");
}

TEST_F(HwmonSetupTest, TheDaemonStoppingOrDyingDuringASetupGivesEveryOutputBack) {
  // SIGTERM: the daemon's way out gives back what the setup holds, as recorded before it.
  ASSERT_EQ(harness_.Ctl({"release"}).status, 0);
  const Registers firmware = Firmware();
  ExpectBack(firmware);
  std::unique_ptr<ChildProcess> setup = StartSetup(harness_.Folder() / "sigterm.log");
  EXPECT_EQ(harness_.StopDaemon(SIGTERM), 0);
  EXPECT_EQ(setup->Wait(seconds(10)), 1);
  EXPECT_NE(ReadText(harness_.Folder() / "sigterm.log").find("kelvaned left the bus"),
            std::string::npos);
  ExpectBack(firmware);

  // kill -9: the ownership record names every output the setup took, and --restore gives them
  // back as the unit's ExecStopPost would.
  harness_.StartDaemon({"--backend", "hwmon"});
  ASSERT_EQ(harness_.Ctl({"release"}).status, 0);
  setup = StartSetup(harness_.Folder() / "kill.log");
  const std::string record = ReadText(harness_.RunDir() / "outputs.record");
  EXPECT_NE(record.find("\"" + kPwm2 + "\""), std::string::npos) << record;
  EXPECT_NE(record.find("\"" + kChip + "/pwm4\""), std::string::npos) << record;
  EXPECT_EQ(harness_.StopDaemon(SIGKILL), 128 + SIGKILL);
  // The fatal-signal handler cannot run on SIGKILL: the outputs stay taken until --restore.
  EXPECT_EQ(ReadNumber(folders_[0] / "pwm2_enable"), 1);
  setup->Wait(seconds(10));
  const CommandResult restore = RunCommand({(DaemonHarness::ProgramFolder() / "kelvaned").string(),
                                            "--restore", "--run-dir", harness_.RunDir().string()});
  EXPECT_EQ(restore.status, 0) << restore.err;
  ExpectBack(firmware);
}

}  // namespace
}  // namespace kelvane::fixtures
