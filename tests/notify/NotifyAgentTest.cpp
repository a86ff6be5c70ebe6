// kelvane-notify as a user runs it, on private buses: a system bus with a fake daemon that emits
// Alert signals (this test, owning org.kelvane.FanControl1) and a session bus with a fake
// notification server that prints each Notify call.
#include "DesktopSession.h"

#include "core/bus/BusHandles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace {

using kelvaned::testing::ChildProcess;
using kelvaned::testing::CommandResult;
using kelvaned::testing::DaemonHarness;
using kelvaned::testing::ReadText;
using kelvaned::testing::RunCommand;
using kelvaned::testing::WaitUntil;
using kelvanenotify::testing::DesktopSession;
using kelvanenotify::testing::Notified;
using kelvanenotify::testing::StartPrivateBus;
using namespace std::chrono_literals;

constexpr const char* kDaemonName = "org.kelvane.FanControl1";
constexpr const char* kDaemonPath = "/org/kelvane/FanControl1";
constexpr const char* kManager = "org.kelvane.FanControl1.Manager";
// Long enough that a loaded machine still sends a burst within one window.
constexpr int kCoalesceMs = 800;

// A connection on the private system bus that emits Alert signals; with `owningName`, as the
// daemon does.
class AlertSender {
 public:
  explicit AlertSender(bool owningName) {
    EXPECT_GE(sd_bus_open_system(core::bus::Out(bus_)), 0);
    if (owningName) {
      EXPECT_GE(sd_bus_request_name(bus_.get(), kDaemonName, 0), 0);
    }
  }

  // Alert(s name, s state, s kind, s identity, d value, d limit, t since, s text), to everyone or
  // straight to `destination`.
  void Emit(const std::string& name, const char* state, const char* kind, double value,
            const std::string& text, const char* destination = nullptr) {
    core::bus::BusMessage signal;
    ASSERT_GE(sd_bus_message_new_signal(bus_.get(), core::bus::Out(signal), kDaemonPath, kManager,
                                        "Alert"),
              0);
    if (destination) {
      ASSERT_GE(sd_bus_message_set_destination(signal.get(), destination), 0);
    }
    ASSERT_GE(sd_bus_message_append(signal.get(), "ssssddts", name.c_str(), state, kind,
                                    "nct6798-isa-0290/pwm2", value, 200.0,
                                    std::uint64_t{1797289100}, text.c_str()),
              0);
    ASSERT_GE(sd_bus_send(bus_.get(), signal.get(), nullptr), 0);
    ASSERT_GE(sd_bus_flush(bus_.get()), 0);
  }

  // An Alert with arguments the daemon never sends.
  void EmitMalformed() {
    ASSERT_GE(sd_bus_emit_signal(bus_.get(), kDaemonPath, kManager, "Alert", "ss", "x", "start"),
              0);
    ASSERT_GE(sd_bus_flush(bus_.get()), 0);
  }

  sd_bus* Bus() { return bus_.get(); }

 private:
  core::bus::BusConnection bus_;
};

class NotifyAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kelvane-notify-test-XXXXXX";
    folder_ = mkdtemp(pattern);
    systemBus_ = StartPrivateBus(folder_, "system",
                                 KELVANE_SOURCE_DIR "/tests/daemon/data/private-bus.conf");
    setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + (folder_ / "system").string()).c_str(), 1);
    session_ = std::make_unique<DesktopSession>(folder_);
  }

  void TearDown() override {
    session_.reset();
    systemBus_.reset();
    std::filesystem::remove_all(folder_);
  }

  void StartServer(unsigned firstId = 1) { session_->StartServer(firstId); }
  void StartAgent() { session_->StartAgent(kCoalesceMs); }
  bool AgentSaid(const std::string& words) const { return session_->AgentSaid(words); }
  std::vector<Notified> Notifications() const { return session_->Notifications(); }
  std::vector<Notified> SettledNotifications(std::size_t count) const {
    return session_->SettledNotifications(count);
  }
  std::filesystem::path AgentLog() const { return session_->AgentLog(); }
  std::filesystem::path ServerLog() const { return session_->ServerLog(); }

  // The agent's unique name on the system bus, found by its process id.
  std::string AgentSystemName() const {
    core::bus::BusConnection bus;
    core::bus::BusMessage names;
    if (sd_bus_open_system(core::bus::Out(bus)) < 0) return "";
    if (sd_bus_call_method(bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "ListNames", nullptr, core::bus::Out(names),
                           nullptr) < 0)
      return "";
    sd_bus_message_enter_container(names.get(), 'a', "s");
    for (const char* name = nullptr; sd_bus_message_read(names.get(), "s", &name) > 0;) {
      if (name[0] != ':') continue;
      core::bus::BusMessage pid;
      // Out() hands the reply over at the end of the statement, so the read comes after it.
      if (sd_bus_call_method(bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus", "GetConnectionUnixProcessID", nullptr,
                             core::bus::Out(pid), "s", name) < 0)
        continue;
      std::uint32_t number = 0;
      if (sd_bus_message_read(pid.get(), "u", &number) >= 0 &&
          static_cast<pid_t>(number) == session_->Agent()->Pid())
        return name;
    }
    return "";
  }

  std::filesystem::path folder_;
  std::unique_ptr<ChildProcess> systemBus_;
  std::unique_ptr<DesktopSession> session_;
};

TEST_F(NotifyAgentTest, OneNotificationForTheStartAndOneForTheEndNotOnePerRepeat) {
  StartServer();
  AlertSender daemon(true);
  StartAgent();
  daemon.Emit("stall", "start", "stall", 0, "CPU Fan stalled");
  ASSERT_TRUE(WaitUntil([&] { return Notifications().size() == 1; })) << ReadText(ServerLog());
  for (int repeat = 0; repeat < 20; ++repeat)
    daemon.Emit("stall", "repeat", "stall", 0, "CPU Fan stalled");
  daemon.Emit("stall", "end", "stall", 950, "CPU Fan turns again");

  const std::vector<Notified> shown = SettledNotifications(2);
  ASSERT_EQ(shown.size(), 2u) << ReadText(ServerLog());
  EXPECT_EQ(shown[0].replaces, 0u);
  EXPECT_EQ(shown[0].urgency, 2) << "a stall is critical";
  EXPECT_EQ(shown[0].summary, "CPU Fan stalled");
  EXPECT_NE(shown[0].body.find("0 rpm, limit 200 rpm"), std::string::npos) << shown[0].body;
  EXPECT_EQ(shown[1].replaces, shown[0].id) << "the end replaces the start's notification";
  EXPECT_EQ(shown[1].urgency, 1);
  EXPECT_EQ(shown[1].summary, "Over: CPU Fan turns again");

  // Later, the same alert starting again replaces its last notification, and a repeat long
  // after that replaces it too.
  daemon.Emit("stall", "start", "stall", 0, "CPU Fan stalled");
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * kCoalesceMs));
  daemon.Emit("stall", "repeat", "stall", 0, "CPU Fan still stalled");
  const std::vector<Notified> later = SettledNotifications(4);
  ASSERT_EQ(later.size(), 4u) << ReadText(ServerLog());
  EXPECT_EQ(later[2].replaces, shown[0].id);
  EXPECT_EQ(later[3].replaces, shown[0].id);
  EXPECT_EQ(later[3].summary, "CPU Fan still stalled");
}

TEST_F(NotifyAgentTest, SeparateAlertsGetTheirOwnNotifications) {
  StartServer();
  AlertSender daemon(true);
  StartAgent();
  daemon.Emit("case-hot", "start", "rule", 61, "Chassis above 60 °C for 5 s");
  daemon.Emit("cpu-hot", "start", "rule", 85, "CPU above 80 °C for 2 s");
  const std::vector<Notified> shown = SettledNotifications(2);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0].id, shown[1].id);
  for (const Notified& notified : shown) {
    EXPECT_EQ(notified.replaces, 0u);
    EXPECT_EQ(notified.urgency, 1) << "a rule of the user's is not critical";
  }
}

TEST_F(NotifyAgentTest, BelievesOnlyTheDaemonAndItsWellFormedSignals) {
  StartServer();
  AlertSender daemon(true);
  StartAgent();
  AlertSender forger(false);
  // To everyone: the bus keeps it from the agent's match on the daemon's name.
  forger.Emit("forged", "start", "crit", 120, "Forged to everyone");
  // Straight to the agent: past any match rule, so the agent itself checks the sender.
  const std::string agent = AgentSystemName();
  ASSERT_FALSE(agent.empty());
  forger.Emit("forged", "start", "crit", 120, "Forged straight to the agent", agent.c_str());
  ASSERT_TRUE(WaitUntil([&] { return AgentSaid("not the daemon"); }));
  daemon.EmitMalformed();
  ASSERT_TRUE(WaitUntil([&] { return AgentSaid("instead of (ssssddts)"); }));

  daemon.Emit("stall", "start", "stall", 0, "CPU Fan stalled");
  const std::vector<Notified> shown = SettledNotifications(1);
  ASSERT_EQ(shown.size(), 1u) << ReadText(ServerLog());
  EXPECT_EQ(shown[0].summary, "CPU Fan stalled");

  // A daemon started again under a new unique name is followed.
  std::optional<AlertSender> restarted;
  { AlertSender gone = std::move(daemon); }
  restarted.emplace(true);
  restarted->Emit("crit", "start", "crit", 101, "CPU over its critical limit");
  const std::vector<Notified> after = SettledNotifications(2);
  ASSERT_EQ(after.size(), 2u) << ReadText(ServerLog());
  EXPECT_EQ(after[1].summary, "CPU over its critical limit");
  EXPECT_EQ(after[1].urgency, 2);
}

TEST_F(NotifyAgentTest, AlertsWaitForANotificationServerThatStartsLateOrAgain) {
  AlertSender daemon(true);
  StartAgent();
  daemon.Emit("stall", "start", "stall", 0, "CPU Fan stalled");
  ASSERT_TRUE(WaitUntil([&] { return AgentSaid("no notification server"); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * kCoalesceMs));
  daemon.Emit("stall", "repeat", "stall", 0, "CPU Fan still stalled");
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * kCoalesceMs));

  StartServer(40);
  const std::vector<Notified> shown = SettledNotifications(1);
  ASSERT_EQ(shown.size(), 1u) << "only the latest word waited:\n" << ReadText(ServerLog());
  EXPECT_EQ(shown[0].summary, "CPU Fan still stalled");
  EXPECT_EQ(shown[0].id, 40u);

  daemon.Emit("stall", "end", "stall", 900, "CPU Fan turns again");
  const std::vector<Notified> ended = SettledNotifications(2);
  ASSERT_EQ(ended.size(), 2u);
  EXPECT_EQ(ended[1].replaces, 40u);

  // The server goes and another comes: what was said meanwhile waits for it, and the old
  // server's ids are not handed to the new one.
  session_->StopServer();
  std::filesystem::remove(ServerLog());
  daemon.Emit("stall", "start", "stall", 0, "CPU Fan stalled again");
  ASSERT_TRUE(WaitUntil([&] {
    const std::string log = ReadText(AgentLog());
    return log.find("no notification server") != log.rfind("no notification server");
  })) << "the agent did not notice the server gone";
  StartServer(70);
  const std::vector<Notified> again = SettledNotifications(1);
  ASSERT_EQ(again.size(), 1u) << ReadText(ServerLog());
  EXPECT_EQ(again[0].replaces, 0u);
  EXPECT_EQ(again[0].summary, "CPU Fan stalled again");
}

TEST_F(NotifyAgentTest, OneAgentPerSessionBadArgumentsRefusedAndALostBusEndsIt) {
  StartAgent();
  const std::string program = (DaemonHarness::ProgramFolder() / "kelvane-notify").string();
  const CommandResult second = RunCommand({program});
  EXPECT_EQ(second.status, 0);
  EXPECT_NE(second.err.find("already running"), std::string::npos) << second.err;

  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"--coalesce-ms", "soon"}, "--coalesce-ms takes 100 to 60000, not \"soon\""},
      {{"--coalesce-ms", "5"}, "--coalesce-ms takes 100 to 60000, not \"5\""},
      {{"--coalesce-ms"}, "unknown argument \"--coalesce-ms\""},
      {{"--loud"}, "unknown argument \"--loud\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> command{program};
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    const CommandResult result = RunCommand(command);
    EXPECT_EQ(result.status, 2) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }

  // A system bus that goes away ends the agent with a failure, for its user unit to start again.
  systemBus_.reset();
  EXPECT_EQ(session_->Agent()->Wait(5s), 1);
  EXPECT_TRUE(AgentSaid("lost a bus"));
  session_->ForgetAgent();
}

}  // namespace
