// kelvaned on the simulated board, on a private bus, driven by kelvanectl.
#include "DaemonHarness.h"

#include <gtest/gtest.h>

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <unistd.h>
#include <thread>

namespace kelvaned::testing {
namespace {

// Runs kelvaned with the sim backend under DaemonHarness and drives it through kelvanectl
// (harness_.Ctl), busctl and sd-bus. Results are read back from control properties via
// ControlNumber, the state file, the log and the metrics textfile. SetUp writes a configuration
// with a fast ramp and short lost and stall limits, makes the metrics folder and starts the
// daemon, so each fixture test begins with a running daemon. The daemon changes outputs on its own
// ticks, so most checks poll with WaitUntil. A few checks sleep instead, to show that something
// stays unchanged. The last test uses its own harness and never starts a daemon.
constexpr const char* kCpuFan = "kelvsim-isa-0290/pwm1";

class SimDaemonTest : public ::testing::Test {
 protected:
  // The configuration has to be in the folder before StartDaemon so that the daemon reads it at
  // startup.
  void SetUp() override {
    // The whole duty range in a second: the tests wait for what the curve asks, not the ramp.
    // Failsafes after three 50 ms ticks, so the tests need not wait seconds.
    WriteText(harness_.Folder() / "kelvaned.conf",
              "[daemon]\nramp = 100\nlost-seconds = 0.15\nstall-seconds = 0.15\n");
    // The metrics folder is made in advance because the daemon waits for a missing folder rather
    // than creating it, as SimFilesTest shows.
    std::filesystem::create_directories(harness_.Folder() / "metrics");  // the collector's
    harness_.StartDaemon({"--backend", "sim", "--sim-speed", "20", "--metrics-textfile",
                          (harness_.Folder() / "metrics" / "kelvaned.prom").string()});
  }
  // Both values come from properties of the CPU fan's control object.
  double Rpm() const { return harness_.ControlNumber(kCpuFan, "Rpm"); }
  // OutputDuty is on a 0 to 255 scale: 20% is checked as 51 (0.2 × 255 = 51), 30% as 77 (76.5
  // rounded) and full as 255.
  double Duty() const { return harness_.ControlNumber(kCpuFan, "OutputDuty"); }
  DaemonHarness harness_;
};

// One ApplyProfile call straight on the bus; `arguments` after the profile number.
CommandResult ApplyProfileCall(const std::vector<std::string>& arguments,
                               std::optional<uid_t> user = std::nullopt) {
  // The object path is the identity with '-' escaped as _2d and '/' as _2f. The signature
  // ua(ii)auii means a profile number, an array of int pairs, an array of uints, then two ints.
  // busctl takes each array's element count before its elements, so a curve starts with its point
  // count and the weights with 12.
  std::vector<std::string> command = {
      "/usr/bin/busctl",
      "--system",
      "call",
      "org.kelvane.FanControl1",
      "/org/kelvane/FanControl1/control/kelvsim_2disa_2d0290_2fpwm1",
      "org.kelvane.FanControl1.Control",
      "ApplyProfile",
      "ua(ii)auii"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  // Without a user, busctl runs as the test's own user.
  return RunCommand(command, user);
}

TEST_F(SimDaemonTest, ARefusedApplyChangesNothingAndAGoodOneChangesAll) {
  // Profile 1 is set first so that each refused call can be seen not to move ActiveProfile away
  // from 1.
  ASSERT_EQ(harness_.Ctl({"profile", kCpuFan, "1"}).status, 0);
  const std::filesystem::path stateFile = harness_.StateDir() / "kelvaned.state";
  // Each refusal must leave the state file byte for byte as it is here.
  const std::string before = ReadText(stateFile);
  const std::vector<std::string> weights = {"12", "100", "0", "0", "0", "0", "0",
                                            "0",  "0",   "0", "0", "0", "0"};
  // Builds full arguments as front (profile and curve), then the fixed weights, then back (the
  // last two ints labelled ec mode and fan stop below).
  auto with = [&](std::vector<std::string> front, const std::vector<std::string>& back) {
    front.insert(front.end(), weights.begin(), weights.end());
    front.insert(front.end(), back.begin(), back.end());
    return front;
  };
  // Profile 4, then 3 points: (30,60), (45,100) and (60,200).
  const std::vector<std::string> goodCurve = {"4", "3", "30", "60", "45", "100", "60", "200"};
  struct Refused {
    const char* why;
    std::vector<std::string> arguments;
  };
  const Refused refused[] = {
      {"weights all 0", {"4", "3", "30", "60", "45", "100", "60", "200", "12", "0", "0", "0",
                         "0", "0", "0",  "0",  "0",  "0",   "0",  "0",   "0",  "1", "1"}},
      {"a curve of two points", with({"4", "2", "30", "60", "45", "100"}, {"1", "1"})},
      {"ec mode 3", with(goodCurve, {"3", "1"})},
      {"fan stop 2", with(goodCurve, {"1", "2"})},
      {"profile 5", with({"5", "3", "30", "60", "45", "100", "60", "200"}, {"1", "1"})},
  };
  for (const Refused& call : refused) {
    // The label names which refusal failed in any message printed inside the loop.
    SCOPED_TRACE(call.why);
    CommandResult result = ApplyProfileCall(call.arguments);
    EXPECT_NE(result.status, 0) << result.out;
    EXPECT_EQ(harness_.ControlNumber(kCpuFan, "ActiveProfile"), 1);
    EXPECT_EQ(ReadText(stateFile), before);
  }
  // Only root can run busctl as another user, so the refused-caller check is skipped otherwise. A
  // denied call also leaves the state file unchanged.
  if (geteuid() == 0) {
    CommandResult denied = ApplyProfileCall(with(goodCurve, {"1", "1"}), kNobody);
    EXPECT_NE(denied.err.find("not authorised"), std::string::npos) << denied.err;
    EXPECT_EQ(ReadText(stateFile), before);
  }

  // The same good arguments as the denied call, now as the test's own user, are accepted.
  CommandResult applied = ApplyProfileCall(with(goodCurve, {"1", "1"}));
  ASSERT_EQ(applied.status, 0) << applied.err;
  EXPECT_EQ(harness_.ControlNumber(kCpuFan, "ActiveProfile"), 4);
  const std::string after = ReadText(stateFile);
  EXPECT_NE(after.find("profile 4 ecmode 1 fanstop 1"), std::string::npos) << after;
  // The points are stored exactly as sent, with no scaling, under the control's identity.
  EXPECT_NE(after.find("curve \"kelvsim-isa-0290/pwm1\" 30 60 45 100 60 200"), std::string::npos);
}

TEST_F(SimDaemonTest, AnAppliedCurveChangesTheFansRpm) {
  // Sets 20% at every curve point, so the duty is flat at 51 whatever the temperature. The rpm
  // only has to be between 0 and 500.
  ASSERT_EQ(harness_.Ctl({"curve", kCpuFan, "20:20%", "60:20%", "90:20%"}).status, 0);
  ASSERT_TRUE(WaitUntil([&] { return Duty() == 51 && Rpm() > 0 && Rpm() < 500; }))
      << "duty " << Duty() << " rpm " << Rpm();
  // Here the control is addressed by the name "CPU Fan" rather than its identity, and the change
  // reaches the same output.
  ASSERT_EQ(harness_.Ctl({"curve", "CPU Fan", "20:100%", "60:100%", "90:100%"}).status, 0);
  EXPECT_TRUE(WaitUntil([&] { return Rpm() > 2000; })) << "rpm " << Rpm();
  // A curve set through kelvanectl makes profile 4 active, and the stored line below shows 100%
  // kept as 255.
  EXPECT_EQ(harness_.ControlNumber(kCpuFan, "ActiveProfile"), 4);

  // Stored by identity, in the state folder.
  EXPECT_NE(ReadText(harness_.StateDir() / "kelvaned.state")
                .find("curve \"kelvsim-isa-0290/pwm1\" 20 255 60 255 90 255"),
            std::string::npos);
}

TEST_F(SimDaemonTest, AStalledFanRaisesItsAlarmAndGoesToFull) {
  ASSERT_EQ(harness_.Ctl({"curve", kCpuFan, "20:30%", "60:30%", "90:30%"}).status, 0);
  // The fault command makes the simulated fan report a stall on that output.
  ASSERT_EQ(harness_.Ctl({"fault", "stall", kCpuFan, "on"}).status, 0);
  ASSERT_TRUE(WaitUntil([&] { return harness_.ControlNumber(kCpuFan, "Stalled") == 1; }));
  // Once stalled, the output is driven at full (255) in place of the curve's 30%.
  EXPECT_EQ(Duty(), 255);
  CommandResult controls = harness_.Ctl({"controls"});
  EXPECT_NE(controls.out.find("stalled"), std::string::npos) << controls.out;
  // The stall is also written to the daemon's log.
  EXPECT_NE(ReadText(harness_.Log()).find("pwm1: fan stalled"), std::string::npos);

  ASSERT_EQ(harness_.Ctl({"fault", "stall", kCpuFan, "off"}).status, 0);
  EXPECT_TRUE(WaitUntil([&] { return harness_.ControlNumber(kCpuFan, "Stalled") == 0; }));
  // Clearing the fault brings the duty back to the curve's 77.
  EXPECT_TRUE(WaitUntil([&] { return Duty() == 77; })) << Duty();
}

TEST_F(SimDaemonTest, ALostSensorSendsItsFansToFullAndRecovers) {
  ASSERT_EQ(harness_.Ctl({"curve", kCpuFan, "20:30%", "60:30%", "90:30%"}).status, 0);
  // Waiting for 77 first means the later 255 can only come from the lost-sensor failsafe, not from
  // the curve.
  ASSERT_TRUE(WaitUntil([&] { return Duty() == 77; }));
  ASSERT_EQ(harness_.Ctl({"fault", "dead-sensor", "kelvsim-isa-0290/temp1", "on"}).status, 0);
  ASSERT_TRUE(WaitUntil([&] { return harness_.ControlNumber(kCpuFan, "LostSource") == 1; }));
  EXPECT_EQ(Duty(), 255);
  EXPECT_NE(harness_.Ctl({"controls"}).out.find("lost-source"), std::string::npos);
  // A dead sensor shows "--" in the value column, and the column spacing is part of the match.
  EXPECT_NE(harness_.Ctl({"sensors"})
                .out.find("kelvsim-isa-0290/temp1           CPU                  --"),
            std::string::npos);

  ASSERT_EQ(harness_.Ctl({"fault", "dead-sensor", "kelvsim-isa-0290/temp1", "off"}).status, 0);
  EXPECT_TRUE(WaitUntil([&] { return harness_.ControlNumber(kCpuFan, "LostSource") == 0; }));
  // The failsafe lifts once the sensor reads again, and the curve's duty returns.
  EXPECT_TRUE(WaitUntil([&] { return Duty() == 77; })) << Duty();
}

// The demo board is wired as real boards are: pwm4 and pwm5 drive each other's fan, nothing is
// plugged into header 6, and header 7 holds a pump that turns even at duty 0.
TEST_F(SimDaemonTest, TheSimulatedBoardHasACrossedPairAnEmptyHeaderAndAPump) {
  // Finds the JSON object whose identity is the given fan, then reads the number after the next
  // "value": key (8 characters long). It returns -1 when the fan is missing or its value does not
  // start with a digit.
  const auto fanReading = [&](const char* fan) {
    const std::string json = harness_.Ctl({"sensors", "--json"}).out;
    const std::size_t entry =
        json.find("\"identity\":\"" + std::string("kelvsim-isa-0290/") + fan + "\"");
    if (entry == std::string::npos) return -1.0;
    const char* value = json.c_str() + json.find("\"value\":", entry) + 8;
    return std::isdigit(static_cast<unsigned char>(*value)) ? std::strtod(value, nullptr) : -1.0;
  };
  // The same percent is set at 20, 60 and 90 degrees, so the output's duty does not depend on
  // temperature.
  const auto curve = [&](const char* control, const char* percent) {
    const std::string point = std::string(":") + percent;
    return harness_
        .Ctl({"curve", std::string("kelvsim-isa-0290/") + control, "20" + point, "60" + point,
              "90" + point})
        .status;
  };
  ASSERT_EQ(curve("pwm4", "100%"), 0);
  ASSERT_EQ(curve("pwm5", "40%"), 0);
  ASSERT_EQ(curve("pwm6", "100%"), 0);
  ASSERT_EQ(curve("pwm7", "0%"), 0);
  // Header 5's fan (1500 rpm at full) follows pwm4, header 4's follows pwm5.
  EXPECT_TRUE(WaitUntil([&] {
    // Each fan is allowed 30 rpm either way, so jitter in the simulated tach still passes.
    return std::abs(fanReading("fan5") - 1500) < 30 && std::abs(fanReading("fan4") - 600) < 30;
  })) << "fan4 "
      << fanReading("fan4") << ", fan5 " << fanReading("fan5");
  // Header 6 reads 0 rpm even though pwm6 is driven at 100%.
  EXPECT_EQ(fanReading("fan6"), 0);
  EXPECT_EQ(harness_.ControlNumber("kelvsim-isa-0290/pwm7", "OutputDuty"), 0);
  // The pump reads about 600 rpm while its output duty is 0.
  EXPECT_NEAR(fanReading("fan7"), 600, 30) << "the pump at its floor";
}

TEST_F(SimDaemonTest, KelvanectlReadsAndChanges) {
  CommandResult sensors = harness_.Ctl({"sensors"});
  EXPECT_EQ(sensors.status, 0);
  EXPECT_NE(sensors.out.find("kelvsim-isa-0290/temp1"), std::string::npos);
  // The text table prints temperatures with a " C" unit at the line end.
  EXPECT_NE(sensors.out.find(" C\n"), std::string::npos);
  CommandResult json = harness_.Ctl({"controls", "--json"});
  EXPECT_EQ(json.status, 0);
  // The JSON form of controls is an array.
  EXPECT_EQ(json.out.front(), '[');
  EXPECT_NE(json.out.find("\"identity\":\"kelvsim-isa-0290/pwm7\""), std::string::npos);
  EXPECT_NE(harness_.Ctl({"sensors", "--json"}).out.find("\"kind\":\"fan\""), std::string::npos);

  // Introspects the same escaped control path used by ApplyProfileCall.
  CommandResult introspection =
      RunCommand({"/usr/bin/busctl", "--system", "introspect", "org.kelvane.FanControl1",
                  "/org/kelvane/FanControl1/control/kelvsim_2disa_2d0290_2fpwm1"});
  EXPECT_NE(introspection.out.find("org.kelvane.FanControl1.Control"), std::string::npos)
      << introspection.out << introspection.err;
  EXPECT_NE(introspection.out.find(".SaveUserProfile"), std::string::npos);
  // The tree also lists sensor objects, under /sensor/ with the same escaping.
  EXPECT_NE(RunCommand({"/usr/bin/busctl", "--system", "tree", "org.kelvane.FanControl1"})
                .out.find("/org/kelvane/FanControl1/sensor/kelvsim_2disa_2d0290_2ftemp1"),
            std::string::npos);

  EXPECT_EQ(harness_.Ctl({"profile", kCpuFan, "1"}).status, 0);
  EXPECT_EQ(harness_.ControlNumber(kCpuFan, "ActiveProfile"), 1);
  // A name may contain spaces, and the controls table then shows it.
  EXPECT_EQ(harness_.Ctl({"name", kCpuFan, "Tower cooler"}).status, 0);
  EXPECT_NE(harness_.Ctl({"controls"}).out.find("Tower cooler"), std::string::npos);

  // Release gives the outputs back to the firmware until told to resume.
  EXPECT_EQ(harness_.Ctl({"release"}).status, 0);
  EXPECT_EQ(harness_.ControlNumber(kCpuFan, "Owned"), 0);
  // The 200 ms sleep spans several ticks, to show the daemon does not take the output back by
  // itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(harness_.ControlNumber(kCpuFan, "Owned"), 0);
  EXPECT_EQ(harness_.Ctl({"resume"}).status, 0);
  // After resume, ownership returns on a later tick, so the test polls for it.
  EXPECT_TRUE(WaitUntil([&] { return harness_.ControlNumber(kCpuFan, "Owned") == 1; }));
}

TEST_F(SimDaemonTest, AChangeFromADeniedCallerIsRefusedAndReadsStayOpen) {
  // Running kelvanectl as another user needs root.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run kelvanectl as another user";
  // Reads are open to kNobody.
  CommandResult read = harness_.Ctl({"controls"}, kNobody);
  EXPECT_EQ(read.status, 0) << read.err;
  CommandResult change = harness_.Ctl({"profile", kCpuFan, "0"}, kNobody);
  EXPECT_NE(change.status, 0);
  EXPECT_EQ(change.err, "kelvanectl: not authorised to change the fan settings\n");
  // The refused change leaves the profile at 2, the value the freshly started daemon reports here.
  EXPECT_EQ(harness_.ControlNumber(kCpuFan, "ActiveProfile"), 2);
  EXPECT_EQ(harness_.ControlNumber(kCpuFan, "Owned"), 0) << "a refused change takes nothing";
  // Root sets the profile so that the output becomes owned, giving the refused releases below
  // something to fail to undo.
  ASSERT_EQ(harness_.Ctl({"profile", kCpuFan, "2"}).status, 0);
  // Releasing everything is refused for kNobody, and so is releasing one named output, with the
  // same message as a refused change.
  EXPECT_NE(harness_.Ctl({"release"}, kNobody).status, 0);
  CommandResult releaseOne = harness_.Ctl({"release", kCpuFan}, kNobody);
  EXPECT_EQ(releaseOne.err, "kelvanectl: not authorised to change the fan settings\n");
  EXPECT_EQ(harness_.ControlNumber(kCpuFan, "Owned"), 1);
}

TEST_F(SimDaemonTest, AnOutputIsDrivenOnceASettingHandsItOverUntilItIsReleased) {
  auto owned = [&](const char* control) { return harness_.ControlNumber(control, "Owned"); };
  constexpr const char* kChassisFan = "kelvsim-isa-0290/pwm2";
  // Right after start, no control is owned.
  EXPECT_EQ(harness_.Ctl({"controls", "--json"}).out.find("\"owned\":true"), std::string::npos);
  ASSERT_EQ(harness_.Ctl({"name", kCpuFan, "Tower"}).status, 0);
  EXPECT_EQ(owned(kCpuFan), 0) << "a name hands nothing over";
  // The curve is addressed by the new name "Tower", and ownership is already taken when the
  // command returns.
  ASSERT_EQ(harness_.Ctl({"curve", "Tower", "20:30%", "60:30%", "90:30%"}).status, 0);
  EXPECT_EQ(owned(kCpuFan), 1) << "taken before the answer";
  EXPECT_TRUE(WaitUntil([&] { return Duty() == 77; }));
  ASSERT_EQ(harness_.Ctl({"profile", kChassisFan, "3"}).status, 0);
  const std::string table = harness_.Ctl({"controls"}).out;
  // The row shows the name, the profile and the curve's percent, padded into fixed columns.
  EXPECT_NE(table.find("Tower              profile 4   30%"), std::string::npos) << table;
  // One row ends owned, the other firmware: the CPU fan was set through a curve, the chassis fan
  // through profile 3.
  EXPECT_NE(table.find(" rpm  owned  -\n"), std::string::npos) << table;
  EXPECT_NE(table.find(" rpm  firmware  -\n"), std::string::npos) << table;

  CommandResult released = harness_.Ctl({"release", "Tower"});
  // Release by name answers with the identity, and it releases only that output.
  EXPECT_EQ(released.out, std::string(kCpuFan) + ": given back to the firmware\n") << released.err;
  EXPECT_EQ(owned(kCpuFan), 0);
  EXPECT_EQ(owned(kChassisFan), 1);
  // Release and Resume of everything: only what was handed over is taken again.
  ASSERT_EQ(harness_.Ctl({"release"}).status, 0);
  EXPECT_EQ(owned(kChassisFan), 0);
  ASSERT_EQ(harness_.Ctl({"resume"}).status, 0);
  EXPECT_TRUE(WaitUntil([&] { return owned(kChassisFan) == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(owned(kCpuFan), 0);

  // A restart keeps the release and the curve; applying a profile takes it again.
  ASSERT_EQ(harness_.StopDaemon(SIGTERM), 0);
  // The restarted daemon still treats the CPU fan as released and keeps its profile 4.
  harness_.StartDaemon({"--backend", "sim", "--sim-speed", "20"});
  EXPECT_TRUE(WaitUntil([&] { return owned(kChassisFan) == 1; }));
  EXPECT_EQ(owned(kCpuFan), 0);
  EXPECT_EQ(harness_.ControlNumber(kCpuFan, "ActiveProfile"), 4);
  // Applying a profile takes the output again at once, and the stored curve drives it back to 77.
  ASSERT_EQ(harness_.Ctl({"profile", kCpuFan, "4"}).status, 0);
  EXPECT_EQ(owned(kCpuFan), 1);
  EXPECT_TRUE(WaitUntil([&] { return Duty() == 77; }));
}

TEST_F(SimDaemonTest, BadArgumentsAreOneLineAndNonZero) {
  // The cases are too few points, a missing %, 130%, an unknown fan, profile 7, a missing profile,
  // an extra argument, an option release does not take, and an unknown command.
  const std::vector<std::vector<std::string>> bad = {
      {"curve", kCpuFan, "40:30%", "60:50%"},
      {"curve", kCpuFan, "40:30", "60:50%", "70:90%"},
      {"curve", kCpuFan, "40:130%", "60:50%", "70:90%"},
      {"curve", "no-such-fan", "40:30%", "60:50%", "70:90%"},
      {"profile", kCpuFan, "7"},
      {"profile", kCpuFan},
      {"sensors", "extra"},
      {"release", "--json"},
      {"frobnicate"},
  };
  for (const auto& arguments : bad) {
    CommandResult result = harness_.Ctl(arguments);
    EXPECT_NE(result.status, 0) << arguments[0];
    // Each error is exactly one line on stderr.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    // rfind at position 0 checks that the error starts with the program name.
    EXPECT_EQ(result.err.rfind("kelvanectl: ", 0), 0u) << result.err;
  }
}

TEST_F(SimDaemonTest, WritesTheReadingsAsPrometheusTextEachTick) {
  const auto metrics = harness_.Folder() / "metrics" / "kelvaned.prom";
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(metrics); }));
  // Setting a profile hands pwm1 over, so the stalled output shows as owned in the metrics.
  ASSERT_EQ(harness_.Ctl({"profile", kCpuFan, "2"}).status, 0);
  ASSERT_EQ(harness_.Ctl({"fault", "stall", kCpuFan, "on"}).status, 0);
  // The file is rewritten on every tick, so the test waits for a write that already shows the
  // stall.
  ASSERT_TRUE(WaitUntil([&] {
    return ReadText(metrics).find(
               "kelvane_control_stalled{control=\"kelvsim-isa-0290/pwm1\"} 1\n") !=
           std::string::npos;
  }));
  const std::string text = ReadText(metrics);
  EXPECT_NE(text.find("# TYPE kelvane_sensor_value gauge\n"), std::string::npos);
  EXPECT_NE(text.find("kelvane_sensor_value{sensor=\"kelvsim-isa-0290/"
                      "temp1\",label=\"CPU\",kind=\"temperature\"} "),
            std::string::npos);
  // The stall failsafe puts pwm1's duty at 255.
  EXPECT_NE(text.find("kelvane_control_duty{control=\"kelvsim-isa-0290/pwm1\"} 255\n"),
            std::string::npos);
  EXPECT_NE(text.find("kelvane_control_rpm{control=\"kelvsim-isa-0290/pwm2\"} "),
            std::string::npos);
  EXPECT_NE(text.find("kelvane_control_owned{control=\"kelvsim-isa-0290/pwm1\"} 1\n"),
            std::string::npos);
  // pwm2 was never handed over, so it shows 0.
  EXPECT_NE(text.find("kelvane_control_owned{control=\"kelvsim-isa-0290/pwm2\"} 0\n"),
            std::string::npos);
}

TEST_F(SimDaemonTest, EveryTickSignalsTheReadings) {
  sd_bus* bus = nullptr;
  // Connects to the same system bus that the busctl --system calls reach.
  ASSERT_GE(sd_bus_open_system(&bus), 0);
  struct Seen {
    int ticks = 0;
    std::string firstSensor;
    std::string firstControl;
  } seen;
  // Each Tick carries an array of (sdb) sensors followed by an array of (sudbb) controls. The
  // handler keeps the first identity of each, copied into a string because the char pointer
  // belongs to the message.
  auto onTick = [](sd_bus_message* signal, void* userdata, sd_bus_error*) -> int {
    Seen& seen = *static_cast<Seen*>(userdata);
    const char* identity = nullptr;
    double value = 0;
    int alarm = 0;
    // A signal without the sensor array is not counted as a tick.
    if (sd_bus_message_enter_container(signal, 'a', "(sdb)") < 0) return 0;
    // The loop reads until the array ends, because the sensor array must be left before the
    // control array can be entered.
    while (sd_bus_message_read(signal, "(sdb)", &identity, &value, &alarm) > 0)
      if (seen.firstSensor.empty()) seen.firstSensor = identity;
    sd_bus_message_exit_container(signal);
    std::uint32_t duty = 0;
    double rpm = 0;
    int stalled = 0, lost = 0;
    if (sd_bus_message_enter_container(signal, 'a', "(sudbb)") >= 0 &&
        sd_bus_message_read(signal, "(sudbb)", &identity, &duty, &rpm, &stalled, &lost) > 0)
      seen.firstControl = identity;
    ++seen.ticks;
    return 0;
  };
  ASSERT_GE(sd_bus_match_signal(bus, nullptr, "org.kelvane.FanControl1", "/org/kelvane/FanControl1",
                                "org.kelvane.FanControl1.Manager", "Tick", onTick, &seen),
            0);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // sd_bus_process returns 0 when nothing is pending, and only then does the loop block for up to
  // 100000 microseconds (100 ms). It stops after three ticks or five seconds.
  while (seen.ticks < 3 && std::chrono::steady_clock::now() < end)
    if (sd_bus_process(bus, nullptr) == 0) sd_bus_wait(bus, 100000);
  sd_bus_flush_close_unref(bus);
  EXPECT_GE(seen.ticks, 3);
  // The first sensor and the first control in each signal are temp1 and pwm1 in the sim board's
  // order.
  EXPECT_EQ(seen.firstSensor, "kelvsim-isa-0290/temp1");
  EXPECT_EQ(seen.firstControl, kCpuFan);
}

TEST(KelvanectlWithoutDaemonTest, SaysTheDaemonIsNotRunning) {
  DaemonHarness harness;
  // No daemon is started, so kelvanectl fails with a message saying kelvaned is not running.
  CommandResult result = harness.Ctl({"controls"});
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.err.find("kelvaned is not running"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace kelvaned::testing
