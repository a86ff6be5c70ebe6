// kelvane-notify beside the real kelvaned: the daemon runs the simulated board on a private system
// bus, the agent posts to the fake notification server on a private session bus, and what the
// user sees is read from that server's log.
#include "DesktopSession.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using kelvaned::testing::CommandResult;
using kelvaned::testing::DaemonHarness;
using kelvaned::testing::ReadText;
using kelvaned::testing::RunCommand;
using kelvaned::testing::WaitUntil;
using kelvanenotify::testing::DesktopSession;
using kelvanenotify::testing::Notified;

// Identities of one fan output and one temperature sensor on the simulated board; the tests reach
// the daemon's objects through these strings.
constexpr const char* kCpuFan = "kelvsim-isa-0290/pwm1";
constexpr const char* kCpuTemperature = "kelvsim-isa-0290/temp1";
// Handed to the agent when it starts; the agent is given this many milliseconds.
constexpr int kCoalesceMs = 800;

class NotifyDaemonTest : public ::testing::Test {
 protected:
  // The daemon runs the simulated backend at speed 20. The notification server starts before the
  // agent, which is given kCoalesceMs.
  void SetUp() override {
    harness_.StartDaemon({"--backend", "sim", "--sim-speed", "20"});
    session_.StartServer();
    session_.StartAgent(kCoalesceMs);
  }

  void TearDown() override {
    // Only a failing test dumps the daemon's log, so the cause shows beside the failure and
    // passing runs stay quiet.
    if (HasFailure()) std::fprintf(stderr, "kelvaned log:\n%s", ReadText(harness_.Log()).c_str());
  }

  // One call on the simulated board's own interface.
  void CallSimulation(const std::vector<std::string>& method) {
    // A busctl call on the Simulation interface of the daemon's object on the system bus. The
    // caller appends the method, its signature and its arguments, for example {"SetLoad", "d",
    // "0"}.
    std::vector<std::string> command{"/usr/bin/busctl",
                                     "--system",
                                     "call",
                                     "org.kelvane.FanControl1",
                                     "/org/kelvane/FanControl1",
                                     "org.kelvane.FanControl1.Simulation"};
    command.insert(command.end(), method.begin(), method.end());
    const CommandResult result = RunCommand(command);
    // A fatal assertion inside this void helper returns only from the helper, so the calling test
    // keeps running after a failed call unless it checks for that.
    ASSERT_EQ(result.status, 0) << result.err;
  }

  // busctl prints a double property as "d <number>", which sscanf reads. If the read fails or the
  // text does not match, the result stays NAN, and callers take a non-finite value to mean not
  // readable yet.
  double SensorValue(const std::string& identity) {
    const CommandResult read =
        RunCommand({"/usr/bin/busctl", "--system", "get-property", "org.kelvane.FanControl1",
                    "/org/kelvane/FanControl1/sensor/" + EscapedPath(identity),
                    "org.kelvane.FanControl1.Sensor", "Value"});
    double value = NAN;
    std::sscanf(read.out.c_str(), "d %lf", &value);
    return value;
  }

  // An identity as a bus object path's last element (sd_bus_path_encode's escaping).
  static std::string EscapedPath(const std::string& identity) {
    // Letters and digits are kept, and every other byte becomes '_' plus two lowercase hex digits.
    // For example, "kelvsim-isa-0290/temp1" becomes "kelvsim_2disa_2d0290_2ftemp1". An empty
    // identity gives an empty string.
    std::string escaped;
    for (unsigned char c : identity) {
      if (std::isalnum(c)) {
        escaped += static_cast<char>(c);
      } else {
        // Room for '_', two hex digits and the terminating NUL.
        char hex[4];
        std::snprintf(hex, sizeof hex, "_%02x", c);
        escaped += hex;
      }
    }
    return escaped;
  }

  // Both logs of the desktop session, labelled, for appending to failure messages.
  std::string Logs() const {
    return "server:\n" + ReadText(session_.ServerLog()) + "agent:\n" +
           ReadText(session_.AgentLog());
  }

  DaemonHarness harness_;
  // Members are built in declaration order, so harness_ exists before session_ asks it for its
  // folder; swapping these two lines would hand session_ an unbuilt harness.
  DesktopSession session_{harness_.Folder()};
};

TEST_F(NotifyDaemonTest, AStalledFanIsOneCriticalNotificationAndItsEndReplacesIt) {
  // The daemon drives only the outputs it was asked to; the firmware's fan would not be its stall.
  ASSERT_EQ(harness_.Ctl({"profile", kCpuFan, "2"}).status, 0);
  // The wait for the daemon to report Stalled makes sure the notification check runs only after
  // the daemon has seen the fault.
  ASSERT_EQ(harness_.Ctl({"fault", "stall", kCpuFan, "on"}).status, 0);
  ASSERT_TRUE(WaitUntil([&] { return harness_.ControlNumber(kCpuFan, "Stalled") == 1; }));

  // Exactly one notification must settle for the stall. It is a new one (replaces 0) with urgency
  // 2.
  const std::vector<Notified> started = session_.SettledNotifications(1);
  ASSERT_EQ(started.size(), 1u) << Logs();
  EXPECT_EQ(started[0].replaces, 0u);
  EXPECT_EQ(started[0].urgency, 2) << "a stall is critical";
  EXPECT_EQ(started[0].summary, "CPU Fan stalled; running at full duty");

  ASSERT_EQ(harness_.Ctl({"fault", "stall", kCpuFan, "off"}).status, 0);
  ASSERT_TRUE(WaitUntil([&] { return harness_.ControlNumber(kCpuFan, "Stalled") == 0; }));
  // After the fault clears, a second notification must carry the first one's id in replaces. It
  // has urgency 1 and a summary prefixed with "Over: ".
  const std::vector<Notified> ended = session_.SettledNotifications(2);
  ASSERT_EQ(ended.size(), 2u) << Logs();
  EXPECT_EQ(ended[1].replaces, started[0].id) << "the end replaces the start's notification";
  EXPECT_EQ(ended[1].urgency, 1);
  EXPECT_EQ(ended[1].summary, "Over: " + started[0].summary);
}

TEST_F(NotifyDaemonTest, ARuleAddedWithKelvanectlIsANormalNotification) {
  // Load 0 keeps the temperature low while the rule is added. The wait is for the sensor to give a
  // finite reading before it is used.
  CallSimulation({"SetLoad", "d", "0"});
  ASSERT_TRUE(WaitUntil([&] { return std::isfinite(SensorValue(kCpuTemperature)); }));
  const double cool = SensorValue(kCpuTemperature);
  // The limit is the cool reading rounded up plus 5, so a reading of 41.2 gives "47". Load 1 must
  // then lift the temperature past it for the rule's 1s.
  const std::string limit = std::to_string(static_cast<int>(std::ceil(cool)) + 5);
  const CommandResult added =
      harness_.Ctl({"alert", "add", "cpu-warm", kCpuTemperature, "above", limit, "for", "1s"});
  ASSERT_EQ(added.status, 0) << added.err;

  CallSimulation({"SetLoad", "d", "1"});
  const std::vector<Notified> shown = session_.SettledNotifications(1);
  ASSERT_EQ(shown.size(), 1u) << Logs();
  EXPECT_EQ(shown[0].urgency, 1) << "a rule of the user's is not critical";
  EXPECT_EQ(shown[0].replaces, 0u);
  // The body must quote the limit as it was given to kelvanectl.
  EXPECT_NE(shown[0].body.find("limit " + limit), std::string::npos) << shown[0].body;
}

}  // namespace
