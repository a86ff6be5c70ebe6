// The window's client of the fan setup API against a stand-in daemon on a private bus: the
// answers it reads, the calls it makes, the signals it hands on, and how each failure reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "DaemonHarness.h"
#include "FakeFanDaemon.h"
#include "core/bus/BusNames.h"
#include "system/fansetup/FanDaemonBusClient.h"

namespace fansetup {
namespace {

namespace fs = std::filesystem;
using kelvaned::testing::ChildProcess;
using kelvaned::testing::WaitUntil;
using testing::FakeFanDaemon;

// The sentence the client gives whenever no daemon answers; both the test where the daemon leaves
// mid-setup and the test with no bus at all compare against it, so the two paths must produce the
// same text.
constexpr char kNotRunning[] =
    "The fan control service is not running: sudo systemctl enable --now kelvaned";

// Each test gets its own dbus-daemon on a private socket, the recording daemon on that bus, and a
// fresh client; TearDown takes them down in the reverse order.
class FanDaemonBusClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name carries the process id, so separate test processes use separate sockets;
    // remove_all first clears anything left under that name by an earlier run.
    folder_ = fs::temp_directory_path() / ("kelvane-fan-setup-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    const fs::path socket = folder_ / "bus";
    // The bus runs as a child process with the repository's private bus config, listening on a
    // socket in that folder; its output goes to bus.log there.
    bus_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/dbus-daemon", "--nofork", "--nopidfile",
                                 std::string("--config-file=") + KELVANE_SOURCE_DIR +
                                     "/tests/daemon/data/private-bus.conf",
                                 "--address=unix:path=" + socket.string()},
        folder_ / "bus.log");
    // The socket file exists only once the bus listens, and connecting any earlier would fail, so
    // setup waits for it before anything connects.
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(socket); })) << "no private bus";
    // Start connects to the bus this variable names, so the variable must be set before the daemon
    // starts; the last argument 1 replaces any address already set.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + socket.string()).c_str(), 1);
    ASSERT_TRUE(daemon_.Start());
    // Built after the daemon has taken its name, so the client's first calls find it on the bus.
    client_ = std::make_unique<FanDaemonBusClient>();
  }
  void TearDown() override {
    // Client first, so it leaves the bus while the daemon and the bus are still there; the folder
    // goes last, after the bus process that holds its socket.
    client_.reset();
    daemon_.Stop();
    bus_.reset();
    fs::remove_all(folder_);
  }

  // The events that reach the client within a few seconds, until one ends the setup.
  std::vector<SetupEvent> EventsUntilFinished() {
    // Events are gathered across polls, so an event taken in an earlier poll is not lost.
    std::vector<SetupEvent> events;
    // If no SetupFinished arrives in time, whatever did arrive is returned, and the caller's size
    // assertion then reports it.
    WaitUntil([&] {
      // Each take hands over only what arrived since the previous take; the daemon-leaves test
      // relies on this when its earlier progress event does not come back.
      for (SetupEvent& event : client_->TakeSetupEvents()) events.push_back(std::move(event));
      return !events.empty() && std::holds_alternative<SetupFinished>(events.back());
    });
    return events;
  }

  fs::path folder_;
  std::unique_ptr<ChildProcess> bus_;
  FakeFanDaemon daemon_;
  std::unique_ptr<FanDaemonBusClient> client_;
};

// The expected values are those the daemon gives when its answers are Proper.
TEST_F(FanDaemonBusClientTest, ReadsWhatTheSetupFoundPerOutput) {
  ASSERT_TRUE(client_->Reachable());
  const auto setups = client_->ListFanSetup();
  ASSERT_TRUE(setups) << setups.Error();
  ASSERT_EQ(setups.Value().size(), 3u);
  const ControlSetup& cpu = setups.Value()[0];
  EXPECT_EQ(cpu.control, "kelvsim-isa-0290/pwm1");
  EXPECT_EQ(cpu.state, SetupState::Connected);
  EXPECT_EQ(cpu.fans, std::vector<std::string>{"kelvsim-isa-0290/fan2"});
  EXPECT_EQ(cpu.stopDuty, 22u);
  EXPECT_EQ(cpu.startDuty, 34u);
  EXPECT_DOUBLE_EQ(cpu.maxRpm, 2100);
  // Calibrated with a stop duty of 22, a start duty of 34 and a top speed of 2100 rpm; the entry
  // with no fans below is not calibrated.
  EXPECT_TRUE(cpu.Calibrated());
  EXPECT_EQ(cpu.header, "CPU_FAN");
  EXPECT_EQ(cpu.purpose, FanPurpose::Cpu);
  EXPECT_TRUE(cpu.purposeFromUser);

  const ControlSetup& empty = setups.Value()[1];
  EXPECT_EQ(empty.state, SetupState::NotConnected);
  EXPECT_TRUE(empty.fans.empty());
  EXPECT_FALSE(empty.Calibrated());
  EXPECT_TRUE(empty.header.empty());
  EXPECT_FALSE(empty.purposeFromUser);
  EXPECT_EQ(setups.Value()[2].state, SetupState::Unknown);
  EXPECT_EQ(setups.Value()[2].purpose, FanPurpose::Pump);

  const auto controls = client_->ListControls();
  ASSERT_TRUE(controls) << controls.Error();
  ASSERT_EQ(controls.Value().size(), 2u);
  EXPECT_EQ(controls.Value()[1].name, "Chassis Fan 1");
  EXPECT_EQ(controls.Value()[1].displayName, "Front");
  EXPECT_TRUE(controls.Value()[0].owned);
  EXPECT_FALSE(controls.Value()[1].owned) << "the firmware drives it";

  const auto table = client_->Calibration("kelvsim-isa-0290/pwm1");
  ASSERT_TRUE(table) << table.Error();
  ASSERT_EQ(table.Value().size(), 3u);
  EXPECT_EQ(table.Value()[0].percent, 20u);
  EXPECT_DOUBLE_EQ(table.Value()[0].rpm, 540);
  // The table is read as a property Get on the control's own object, and the call log records the
  // control as the target.
  EXPECT_EQ(daemon_.Calls().back(),
            "Get org.kelvane.FanControl1.Control Calibration on kelvsim-isa-0290/pwm1");

  const auto findings = client_->Diagnose();
  ASSERT_TRUE(findings) << findings.Error();
  ASSERT_EQ(findings.Value().size(), 2u);
  EXPECT_EQ(findings.Value()[0].subject, "kelvsim-isa-0290/pwm4");
  EXPECT_EQ(findings.Value()[1].remedy, "sudo modprobe nct6775");
}

// Log lines are the method followed by its arguments; calls made on a Control object end with "on"
// and the control.
TEST_F(FanDaemonBusClientTest, MakesEachChangeOnTheRightObjectWithItsArguments) {
  ASSERT_TRUE(client_->StartSetup({"kelvsim-isa-0290/pwm1", "kelvsim-isa-0290/pwm3"}));
  // Reading SetupRunning is itself a property Get and shows up in the log; it reads true because
  // StartSetup ran just before.
  EXPECT_TRUE(client_->SetupRunning().Value());
  ASSERT_TRUE(client_->CancelSetup());
  // An empty list is accepted and logged as the bare method name.
  ASSERT_TRUE(client_->StartSetup({}));
  ASSERT_TRUE(client_->SetPlacement("kelvsim-isa-0290/pwm2", "CHA_FAN2", FanPurpose::Chassis));
  // The empty header is still sent as an argument, which gives the double space in the expected
  // line; the purpose travels as its lowercase name.
  ASSERT_TRUE(client_->SetPlacement("kelvsim-isa-0290/pwm3", "", FanPurpose::Other));
  ASSERT_TRUE(client_->SetDisplayName("kelvsim-isa-0290/pwm2", "Front intake"));
  ASSERT_TRUE(client_->Identify("kelvsim-isa-0290/pwm1"));
  ASSERT_TRUE(client_->Release("kelvsim-isa-0290/pwm1"));
  const std::vector<std::string> expected = {
      "StartSetup kelvsim-isa-0290/pwm1 kelvsim-isa-0290/pwm3",
      "Get org.kelvane.FanControl1.Manager SetupRunning",
      "CancelSetup",
      "StartSetup",
      "SetPlacement CHA_FAN2 chassis on kelvsim-isa-0290/pwm2",
      "SetPlacement  other on kelvsim-isa-0290/pwm3",
      "SetDisplayName Front intake on kelvsim-isa-0290/pwm2",
      "Identify on kelvsim-isa-0290/pwm1",
      "Release on kelvsim-isa-0290/pwm1"};
  EXPECT_EQ(daemon_.Calls(), expected);
}

TEST_F(FanDaemonBusClientTest, HandsOnTheProgressAndTheEndOfTheSetup) {
  ASSERT_TRUE(client_->StartSetup({}));
  daemon_.EmitProgress("kelvsim-isa-0290/pwm1", 12, "pairing");
  // 160 checks that the client clamps the percent.
  daemon_.EmitProgress("kelvsim-isa-0290/pwm1", 160, "finding the stop duty");
  daemon_.EmitFinished(false, "CPU temperature over 85 °C");
  const std::vector<SetupEvent> events = EventsUntilFinished();
  ASSERT_EQ(events.size(), 3u);
  const auto& first = std::get<SetupProgress>(events[0]);
  EXPECT_EQ(first.control, "kelvsim-isa-0290/pwm1");
  EXPECT_EQ(first.percent, 12u);
  EXPECT_EQ(first.step, "pairing");
  // 160 arrives as 100.
  EXPECT_EQ(std::get<SetupProgress>(events[1]).percent, 100u) << "a percent beyond 100 is 100";
  const auto& end = std::get<SetupFinished>(events[2]);
  EXPECT_FALSE(end.completed);
  EXPECT_EQ(end.reason, "CPU temperature over 85 °C");
}

TEST_F(FanDaemonBusClientTest, ADaemonThatLeavesDuringTheSetupEndsIt) {
  ASSERT_TRUE(client_->StartSetup({}));
  // This progress event is taken and dropped before Stop, so that afterwards only the ending can
  // arrive.
  daemon_.EmitProgress("kelvsim-isa-0290/pwm1", 5, "pairing");
  ASSERT_TRUE(WaitUntil([&] {
    const auto events = client_->TakeSetupEvents();
    return !events.empty();
  }));
  // Stop leaves the bus and the daemon's name with it; the client reports that as a setup that did
  // not complete, with its own reason.
  daemon_.Stop();
  const std::vector<SetupEvent> events = EventsUntilFinished();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FALSE(std::get<SetupFinished>(events[0]).completed);
  EXPECT_EQ(std::get<SetupFinished>(events[0]).reason, "the fan control service stopped");
  EXPECT_FALSE(client_->Reachable());
  const auto setups = client_->ListFanSetup();
  ASSERT_FALSE(setups);
  EXPECT_EQ(setups.Error(), kNotRunning);
}

// Each error name maps to its own sentence: not authorised, refused with the daemon's text, or a
// method the daemon lacks.
TEST_F(FanDaemonBusClientTest, EachFailureReadsAsTheUserShouldSeeIt) {
  struct Case {
    const char* method;
    const char* errorName;
    const char* text;
    std::string shown;
  };
  const Case cases[] = {
      {"Identify", kelvaned::bus::kNotAuthorizedError, "not authorised",
       "You are not allowed to change fans on this machine (not authorised)"},
      {"Release", kelvaned::bus::kRefusedError, "the setup runs",
       "The fan control service refused: the setup runs"},
      {"StartSetup", SD_BUS_ERROR_UNKNOWN_METHOD, "no such method",
       "The fan control service does not offer this; update kelvaned to the window's version"},
  };
  // Refusals must be registered before the calls they affect.
  for (const Case& c : cases) daemon_.Refuse(c.method, c.errorName, c.text);
  EXPECT_EQ(client_->Identify("kelvsim-isa-0290/pwm1").Error(), cases[0].shown);
  EXPECT_EQ(client_->Release("kelvsim-isa-0290/pwm1").Error(), cases[1].shown);
  EXPECT_EQ(client_->StartSetup({}).Error(), cases[2].shown);
  EXPECT_TRUE(client_->TakeSetupEvents().empty()) << "a refused start starts nothing";

  // With WrongShape, every list answer comes in another shape, and each read reports the same
  // sentence. A failing call is made twice, once for the test and once for its Error, so the
  // daemon sees each call twice.
  daemon_.SetAnswers(FakeFanDaemon::Answers::WrongShape);
  for (const std::string& error :
       {client_->ListFanSetup() ? std::string() : client_->ListFanSetup().Error(),
        client_->ListControls() ? std::string() : client_->ListControls().Error(),
        client_->Diagnose() ? std::string() : client_->Diagnose().Error(),
        client_->Calibration("kelvsim-isa-0290/pwm1")
            ? std::string()
            : client_->Calibration("kelvsim-isa-0290/pwm1").Error()})
    EXPECT_EQ(error, "The fan control service's answer was not understood");
}

// The window asks now and then, not every tick: a client left alone longer than its read timeout
// (5 s) still answers on the same connection (nothing it set up waits for an answer meanwhile).
TEST_F(FanDaemonBusClientTest, AClientLeftAloneAWhileStillAsks) {
  ASSERT_TRUE(client_->ListControls());
  // 5500 ms is just beyond the 5 s read timeout, so a connection that an idle wait had broken
  // would fail on the next call.
  std::this_thread::sleep_for(std::chrono::milliseconds(5500));
  const auto again = client_->ListControls();
  EXPECT_TRUE(again) << again.Error();
}

// No fixture here: the address points at a path that does not exist, so connecting fails.
TEST(FanDaemonBusClientWithoutBus, SaysTheServiceIsNotRunning) {
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/kelvane-test-bus", 1);
  FanDaemonBusClient client;
  EXPECT_FALSE(client.Reachable());
  // Each call reports the same not-running sentence, and no events appear.
  EXPECT_EQ(client.ListFanSetup().Error(), kNotRunning);
  EXPECT_EQ(client.StartSetup({}).Error(), kNotRunning);
  EXPECT_TRUE(client.TakeSetupEvents().empty());
}

}  // namespace
}  // namespace fansetup
