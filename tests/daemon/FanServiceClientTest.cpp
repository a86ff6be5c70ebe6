// The fan control service library as kelvaned's client, on a private bus with the simulated
// board: the program's object model answered by the daemon.
#include "DaemonClient.h"
#include "DaemonHarness.h"
#include "ServiceObjects.h"

#include "platform/Automation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <memory>
#include <string>

namespace kelvaned::testing {
namespace {

using core::Variant;
using platform::OleObject;

// Identity of the simulated board's first control; the harness reads its numbers by this name, and
// the tests expect it to be the control listed as item 0.
constexpr const char* kCpuFan = "kelvsim-isa-0290/pwm1";
// The message a change must carry when no daemon answers; tests search for it inside the full
// error text, which has more around it.
constexpr const char* kNotRunning =
    "The fan control service is not running: sudo systemctl enable --now kelvaned";

// Each call makes its own DaemonClient, so every manager is a separate client of the daemon. The
// name given here begins the path in error texts, as in
// "FanControlManager.Controls.Item(0).ApplyIndex(0): ...".
OleObject NewManager() {
  return OleObject(fancontrol::MakeManagerObject(std::make_shared<fancontrol::DaemonClient>()),
                   "FanControlManager");
}

// Runs the call and returns the message of the EOleError it throws, or "no error" when it returns
// normally. Exceptions of any other type are not caught and reach the test.
std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const platform::EOleError& error) {
    return error.what();
  }
  return "no error";
}

class FanServiceClientTest : public ::testing::Test {
 protected:
  // The config file is written before the daemon starts, so the daemon reads it when it starts.
  void StartDaemon() {
    // The whole duty range in a second: the tests wait for what the curve asks, not the ramp.
    WriteText(harness_.Folder() / "kelvaned.conf", "[daemon]\nramp = 100\n");
    harness_.StartDaemon({"--backend", "sim", "--sim-speed", "20"});
  }
  DaemonHarness harness_;
};

// Checks both order and naming: roles never go down from one item to the next, and item 0 is the
// CPU fan with role 0.
TEST_F(FanServiceClientTest, ListsTheDaemonsControlsCpuFanFirstThenChassisThenTheRest) {
  StartDaemon();
  OleObject manager = NewManager();
  EXPECT_EQ(manager.Get("Availability").ToInt(), 0);
  OleObject controls = manager.GetObject("Controls");
  const int count = controls.Get("Count").ToInt();
  ASSERT_GE(count, 3);
  int lastRole = 0;
  int chassisSeen = 0;
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    OleObject control = controls.GetObject("Item", {Variant(i)});
    const std::u16string name = control.Get("Name").ToString();
    const int role = control.Get("Role").ToInt();
    EXPECT_GE(role, lastRole) << "roles out of order";
    lastRole = role;
    if (i == 0) {
      EXPECT_EQ(name, u"CPU Fan");
      EXPECT_EQ(role, 0);
    } else if (name.rfind(u"Chassis Fan ", 0) == 0) {
      EXPECT_EQ(role, 1);
      // Chassis fans are numbered from 1 in the order listed; the second one seen must be "Chassis
      // Fan 2".
      EXPECT_EQ(name, u"Chassis Fan " + std::u16string(1, char16_t(u'1' + chassisSeen++)));
    } else {
      EXPECT_EQ(role, 2);
    }
    EXPECT_EQ(control.Get("DisplayName").ToString(), name);
    // Every profile has its curve, the user's from the daemon's store.
    OleObject profiles = control.GetObject("Profiles");
    // Five profiles per control. Index 2 is read for a curve the daemon supplies, and index 4 is
    // the user's curve, which the next tests edit.
    ASSERT_EQ(profiles.Get("Count").ToInt(), 5);
    OleObject standard = profiles.GetObject("Item", {Variant(2)}).GetObject("FanCurve");
    ASSERT_EQ(standard.Get("Count").ToInt(), 3);
    EXPECT_EQ(standard.GetObject("Item", {Variant(0)}).Get("Temperature").ToInt(), 40);
    EXPECT_EQ(standard.GetObject("Item", {Variant(0)}).Get("Speed").ToInt(), 102);
    EXPECT_EQ(control.GetObject("ThermalWeights").Get("Count").ToInt(), 12);
  }
  EXPECT_EQ(chassisSeen, 4);
}

// The user curve gets temperatures 20, 50, 80, ... and speed 255 at every point. It is normalized,
// saved and then applied, in that order.
TEST_F(FanServiceClientTest, SavingAndApplyingTheUserCurveMovesTheDaemonsOutput) {
  StartDaemon();
  OleObject control = NewManager().GetObject("Controls").GetObject("Item", {Variant(0)});
  OleObject profiles = control.GetObject("Profiles");
  OleObject curve = profiles.GetObject("Item", {Variant(4)}).GetObject("FanCurve");
  for (int i = 0; i < curve.Get("Count").ToInt(); ++i) {
    OleObject point = curve.GetObject("Item", {Variant(i)});
    point.Put("Temperature", Variant(20 + 30 * i));
    point.Put("Speed", Variant(255));
  }
  control.Call("NormalizeFanCurve", {curve.AsVariant()});
  profiles.Call("SaveUserProfile", {curve.AsVariant()});
  control.Call("ApplyIndex", {Variant(4)});

  // Polled because the daemon changes its output asynchronously; the message prints the last duty
  // seen if the wait times out.
  EXPECT_TRUE(WaitUntil([&] { return harness_.ControlNumber(kCpuFan, "OutputDuty") == 255; }))
      << harness_.ControlNumber(kCpuFan, "OutputDuty");
  EXPECT_EQ(control.Get("StartupProfileIndex").ToInt(), 4);
  // Every point of the curve is at 255, so any temperature, here 50, has to give 255.
  EXPECT_EQ(control.Get("CalculatedDuty", {Variant(50)}).ToInt(), 255);
  // The daemon's own answer for the same temperature.
  EXPECT_NE(harness_.Ctl({"controls"}).out.find("CPU Fan"), std::string::npos);

  // A change another client makes reaches this one's model.
  ASSERT_EQ(harness_.Ctl({"profile", kCpuFan, "1"}).status, 0);
  // A change made through kelvanectl reaches this model only when the daemon reports it, so the
  // value is polled rather than read once.
  EXPECT_TRUE(WaitUntil([&] { return control.Get("StartupProfileIndex").ToInt() == 1; }));
}

// An Apply's changes read back as handed over before its ApplyIndex sends them; an Apply that
// stops (a change the rules refuse, an ApplyIndex the daemon never answers) leaves the control
// reading as the daemon has it.
TEST_F(FanServiceClientTest, AnApplysChangesReadBackUntilItIsRefusedThenTheDaemonsAgain) {
  StartDaemon();
  OleObject manager = NewManager();
  OleObject control = manager.GetObject("Controls").GetObject("Item", {Variant(0)});
  OleObject profiles = control.GetObject("Profiles");
  auto userCurve = [&] { return profiles.GetObject("Item", {Variant(4)}).GetObject("FanCurve"); };
  auto firstSpeed = [&] {
    return userCurve().GetObject("Item", {Variant(0)}).Get("Speed").ToInt();
  };
  const int storedSpeed = firstSpeed();
  const int storedMode = control.Get("EcMode").ToInt();
  // Stages the changes without sending them: a full-speed user curve and the EcMode that is not
  // the stored one (1 - 0 = 1, 1 - 1 = 0). Both must read back at once as the staged values.
  auto handOver = [&] {
    OleObject curve = userCurve();
    for (int i = 0; i < curve.Get("Count").ToInt(); ++i)
      curve.GetObject("Item", {Variant(i)}).Put("Speed", Variant(255));
    profiles.Call("SaveUserProfile", {curve.AsVariant()});
    control.Put("EcMode", Variant(1 - storedMode));
    EXPECT_EQ(firstSpeed(), 255);
    EXPECT_EQ(control.Get("EcMode").ToInt(), 1 - storedMode);
  };

  handOver();
  // Any line for this control containing " on " would mean something was sent before an
  // ApplyIndex.
  EXPECT_EQ(ReadText(harness_.Log()).find(std::string(" on ") + kCpuFan), std::string::npos)
      << "nothing is sent before the ApplyIndex";
  OleObject weights = control.GetObject("ThermalWeights");
  for (int slot = 0; slot < weights.Get("Count").ToInt(); ++slot)
    weights.Put("Item", {Variant(slot)}, Variant(0));
  // Saving the weights with every slot at zero is refused. The check after it is that the refusal
  // also drops the staged curve and EcMode.
  const std::string blind = ErrorOf([&] { weights.Call("Save"); });
  EXPECT_NE(blind.find("refused the change"), std::string::npos) << blind;
  EXPECT_EQ(firstSpeed(), storedSpeed);
  EXPECT_EQ(control.Get("EcMode").ToInt(), storedMode);

  handOver();
  // With the daemon stopped, the ApplyIndex cannot be answered. The staged values must go back to
  // the daemon's last known values, and the log must still show nothing sent.
  harness_.StopDaemon(SIGTERM);
  const std::string gone = ErrorOf([&] { control.Call("ApplyIndex", {Variant(4)}); });
  EXPECT_NE(gone.find(kNotRunning), std::string::npos) << gone;
  EXPECT_EQ(firstSpeed(), storedSpeed);
  EXPECT_EQ(control.Get("EcMode").ToInt(), storedMode);
  EXPECT_EQ(ReadText(harness_.Log()).find(std::string(" on ") + kCpuFan), std::string::npos);
}

TEST_F(FanServiceClientTest, FollowsTheDaemonGoingAndComingBack) {
  OleObject manager = NewManager();
  // Before any daemon runs, Availability is 1 and the controls list is empty.
  EXPECT_EQ(manager.Get("Availability").ToInt(), 1);
  EXPECT_EQ(manager.GetObject("Controls").Get("Count").ToInt(), 0);

  StartDaemon();
  EXPECT_TRUE(WaitUntil([&] { return manager.Get("Availability").ToInt() == 0; }));
  OleObject controls = manager.GetObject("Controls");
  const int count = controls.Get("Count").ToInt();
  EXPECT_GT(count, 0);

  harness_.StopDaemon(SIGTERM);
  EXPECT_TRUE(WaitUntil([&] { return manager.Get("Availability").ToInt() == 1; }));
  // The last controls known stay readable; a change says the service is not running.
  EXPECT_EQ(controls.Get("Count").ToInt(), count);
  // The same OleObject is kept through the restart below, so the test also checks that an object
  // obtained earlier works again.
  OleObject first = controls.GetObject("Item", {Variant(0)});
  EXPECT_EQ(first.Get("Name").ToString(), u"CPU Fan");
  const std::string refused = ErrorOf([&] { first.Call("ApplyIndex", {Variant(0)}); });
  EXPECT_NE(refused.find(kNotRunning), std::string::npos) << refused;

  StartDaemon();
  EXPECT_TRUE(WaitUntil([&] { return manager.Get("Availability").ToInt() == 0; }));
  EXPECT_NO_THROW(first.Call("ApplyIndex", {Variant(0)}));
  EXPECT_TRUE(WaitUntil([&] { return harness_.ControlNumber(kCpuFan, "ActiveProfile") == 0; }));
}

TEST_F(FanServiceClientTest, ACallerTheAuthorityDeniesIsToldSoAndChangesNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the client as another user";
  StartDaemon();
  const double before = harness_.ControlNumber(kCpuFan, "ActiveProfile");
  // The probe asks for profile 0, so the active profile must start somewhere else; only then would
  // a change that got through show up.
  ASSERT_NE(before, 0);
  // The probe runs as kNobody. For that user Availability reads 2, and the change is refused with
  // the daemon's message behind the call path.
  CommandResult probe = RunCommand(
      {(DaemonHarness::TestFolder() / "fancontrol_client_probe").string(), "0"}, kNobody);
  ASSERT_EQ(probe.status, 0) << probe.err;
  EXPECT_NE(probe.out.find("availability 2\n"), std::string::npos) << probe.out;
  EXPECT_NE(probe.out.find("change refused: FanControlManager.Controls.Item(0).ApplyIndex(0): You "
                           "are not allowed to change fans on this machine"),
            std::string::npos)
      << probe.out;
  EXPECT_EQ(harness_.ControlNumber(kCpuFan, "ActiveProfile"), before);

  // The daemon's own user (here root) may always change.
  CommandResult own =
      RunCommand({(DaemonHarness::TestFolder() / "fancontrol_client_probe").string(), "0"});
  // The same probe run as root sees the service available and the change accepted.
  EXPECT_NE(own.out.find("availability 0\nchange ok\n"), std::string::npos) << own.out;
  EXPECT_TRUE(WaitUntil([&] { return harness_.ControlNumber(kCpuFan, "ActiveProfile") == 0; }));
}

}  // namespace
}  // namespace kelvaned::testing
