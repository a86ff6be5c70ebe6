// Alerts and events from the running daemon: a rule with `for 2s` on a fake tree whose
// temperature file is raised starts within the tick after two seconds and ends once the reading
// is back past its hysteresis, both as Alert signals and as events; rules added and removed with
// kelvanectl, kept across a restart, and refused with a reason.
#include "DaemonHarness.h"
#include "FakeHwmonTree.h"

#include "core/bus/BusHandles.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <csignal>

namespace kelvaned::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The identity of the CPU temperature sensor, whose reading the tests change through
// CpuTemperature.
constexpr const char* kCpu = "k10temp-pci-00c3/temp1";

// The daemon's Alert and Event signals as they arrive, with when they arrived.
class SignalListener {
 public:
  // One received signal, stamped when it was dispatched here rather than when the daemon sent it.
  struct Heard {
    std::string member;  // Alert or Event
    std::string name;    // the alert's name, or the event's kind
    std::string state;   // the alert's state
    std::string text;
    Clock::time_point at;
  };

  // Opens its own system-bus connection and adds one match per member, each delivered to OnSignal
  // with this listener as userdata.
  SignalListener() {
    EXPECT_GE(sd_bus_open_system(core::bus::Out(bus_)), 0);
    for (const char* member : {"Alert", "Event"}) {
      const std::string match =
          std::string("type='signal',interface='org.kelvane.FanControl1.Manager',member='") +
          member + "'";
      core::bus::BusSlot slot;
      EXPECT_GE(sd_bus_add_match(bus_.get(), core::bus::Out(slot), match.c_str(), OnSignal, this),
                0);
      // The slot owns its match, so keeping it here keeps the match as long as the listener lives.
      slots_.push_back(std::move(slot));
    }
    // The matches are in place once the bus has answered a call after them.
    core::bus::BusMessage reply;
    sd_bus_call_method(bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                       "org.freedesktop.DBus", "GetId", nullptr, core::bus::Out(reply), "");
  }

  // Waits until `wanted` was heard (true) or the time is up.
  bool WaitFor(const std::function<bool(const Heard&)>& wanted, std::chrono::milliseconds timeout,
               Heard* found = nullptr) {
    const Clock::time_point end = Clock::now() + timeout;
    for (;;) {
      // Signals heard before the call count too, so waiting for a state already reported returns
      // at once.
      for (const Heard& heard : heard_)
        if (wanted(heard)) {
          if (found) *found = heard;
          return true;
        }
      const auto left = end - Clock::now();
      if (left <= Clock::duration::zero()) return false;
      // A positive result means a message was handled, so the list is checked again before
      // blocking; otherwise sd_bus_wait sleeps until traffic arrives or the remaining time runs
      // out.
      if (sd_bus_process(bus_.get(), nullptr) > 0) continue;
      sd_bus_wait(bus_.get(), std::chrono::duration_cast<std::chrono::microseconds>(left).count());
    }
  }

  // Builds a predicate for an Alert signal with the given alert name and state.
  static std::function<bool(const Heard&)> Alert(const std::string& name,
                                                 const std::string& state) {
    return [name, state](const Heard& heard) {
      return heard.member == "Alert" && heard.name == name && heard.state == state;
    };
  }

 private:
  // An Alert carries name, state, kind, identity, value, limit, since and text, of which only the
  // name, state and text are kept. An Event carries time, kind, identity and text, and its kind is
  // kept as the name. A signal that fails to read is dropped.
  static int OnSignal(sd_bus_message* message, void* userdata, sd_bus_error*) {
    auto* listener = static_cast<SignalListener*>(userdata);
    Heard heard{sd_bus_message_get_member(message), "", "", "", Clock::now()};
    const char *first = nullptr, *second = nullptr, *kind = nullptr, *identity = nullptr,
               *text = nullptr;
    if (heard.member == "Alert") {
      double value = 0, limit = 0;
      std::uint64_t since = 0;
      if (sd_bus_message_read(message, "ssssddts", &first, &second, &kind, &identity, &value,
                              &limit, &since, &text) < 0)
        return 0;
      heard.name = first;
      heard.state = second;
    } else {
      std::uint64_t time = 0;
      if (sd_bus_message_read(message, "tsss", &time, &kind, &identity, &text) < 0) return 0;
      heard.name = kind;
    }
    heard.text = text;
    listener->heard_.push_back(heard);
    return 0;
  }

  core::bus::BusConnection bus_;
  std::vector<core::bus::BusSlot> slots_;
  std::vector<Heard> heard_;
};

class AlertDaemonTest : public ::testing::Test {
 protected:
  // When EnterPrivateSysClass gives a reason, the test is skipped with it; otherwise the fake
  // chips are laid out and their folders kept for the tests to write readings into.
  void SetUp() override {
    if (auto reason = EnterPrivateSysClass()) GTEST_SKIP() << *reason;
    folders_ = LayOutChips(DesktopChips(), {3, 1, 4, 5, 2});
  }
  fs::path CpuTemperature() const { return folders_[1] / "temp1_input"; }

  std::vector<fs::path> folders_;
};

TEST_F(AlertDaemonTest, ARaisedTemperatureAlertsAfterItsTimeAndRecoversPastTheHysteresis) {
  DaemonHarness harness;
  // The rule alerts when the CPU reading stays above 70 °C for two seconds, and it ends only once
  // the reading falls below 70 - 5 = 65 °C.
  WriteText(harness.Folder() / "kelvaned.conf", std::string("[alert cpu-hot]\nsensor = ") + kCpu +
                                                    "\nabove = 70\nfor = 2s\nhysteresis = 5\n");
  const fs::path metrics = harness.Folder() / "kelvaned.prom";
  harness.StartDaemon({"--backend", "hwmon", "--metrics-textfile", metrics.string()});
  SignalListener listener;

  const Clock::time_point raised = Clock::now();
  // Readings are in thousandths of a degree, so 80000 is the 80 °C that the message reports.
  WriteText(CpuTemperature(), "80000\n");
  SignalListener::Heard started;
  ASSERT_TRUE(listener.WaitFor(SignalListener::Alert("cpu-hot", "start"), std::chrono::seconds(5),
                               &started));
  const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(started.at - raised);
  // Two seconds from the first tick that read it; the harness's tick is 50 ms.
  EXPECT_GE(after.count(), 2000);
  // The bound is 2000 ms of hold, plus three 50 ms ticks, plus 250 ms of slack for delivery.
  EXPECT_LE(after.count(), 2000 + 3 * 50 + 250) << "the start came late";
  EXPECT_NE(started.text.find("Tctl above 70 °C for 2 s (now 80 °C)"), std::string::npos)
      << started.text;
  EXPECT_TRUE(listener.WaitFor(
      [](const SignalListener::Heard& heard) {
        return heard.member == "Event" && heard.name == "alert" &&
               heard.text.find("cpu-hot start") != std::string::npos;
      },
      std::chrono::seconds(1)));
  // The active alert is also seen through kelvanectl and, once waited for, as a gauge of 1 in the
  // metrics textfile, beside one counted alert event.
  const CommandResult alerts = harness.Ctl({"alerts", "--json"});
  EXPECT_NE(alerts.out.find("\"name\":\"cpu-hot\""), std::string::npos) << alerts.out;
  EXPECT_NE(alerts.out.find("\"active\":true"), std::string::npos) << alerts.out;
  EXPECT_TRUE(WaitUntil([&] {
    return ReadText(metrics).find(
               "kelvane_alert_active{name=\"cpu-hot\",kind=\"rule\",identity=\"" +
               std::string(kCpu) + "\"} 1") != std::string::npos;
  })) << ReadText(metrics);
  EXPECT_NE(ReadText(metrics).find("kelvane_events_total{kind=\"alert\"} 1"), std::string::npos);

  // Under the limit but within the hysteresis: the alert lasts.
  WriteText(CpuTemperature(), "67000\n");
  // 67 °C is under the limit but above 65 °C, so a full second passes without an end.
  EXPECT_FALSE(listener.WaitFor(SignalListener::Alert("cpu-hot", "end"), std::chrono::seconds(1)));
  const Clock::time_point dropped = Clock::now();
  WriteText(CpuTemperature(), "64000\n");
  SignalListener::Heard ended;
  ASSERT_TRUE(
      listener.WaitFor(SignalListener::Alert("cpu-hot", "end"), std::chrono::seconds(2), &ended));
  // The end has no hold time, so it must come within three ticks plus the slack after the drop to
  // 64 °C.
  EXPECT_LE(std::chrono::duration_cast<std::chrono::milliseconds>(ended.at - dropped).count(),
            3 * 50 + 250);

  // Both the start and the end are recorded as events within the last ten minutes.
  const CommandResult events = harness.Ctl({"events", "--since", "10m", "--json"});
  EXPECT_EQ(events.status, 0) << events.err;
  for (const char* expected :
       {"\"kind\":\"start\"", "cpu-hot start: Tctl above 70 °C", "cpu-hot end: Tctl above 70 °C"})
    EXPECT_NE(events.out.find(expected), std::string::npos) << expected << "\n" << events.out;
  // The conf's rule stays where it is written.
  const CommandResult removed = harness.Ctl({"alert", "remove", "cpu-hot"});
  // A rule from kelvaned.conf cannot be removed through kelvanectl; the refusal exits with 1 and
  // names the file.
  EXPECT_EQ(removed.status, 1);
  EXPECT_NE(removed.err.find("lives in kelvaned.conf"), std::string::npos) << removed.err;

  // The events are on disk after a stop, and the next run has them.
  EXPECT_EQ(harness.StopDaemon(SIGTERM), 0);
  // The events file in the state folder's history holds the end and a stop entry whose kind sits
  // between tabs.
  const std::string stored = ReadText(harness.StateDir() / "history" / "events");
  EXPECT_NE(stored.find("cpu-hot end"), std::string::npos) << stored;
  EXPECT_NE(stored.find("\tstop\t"), std::string::npos) << stored;
}

TEST_F(AlertDaemonTest, ALostSourceAndACrossedCritAreBuiltInAlertsAndEvents) {
  DaemonHarness harness;
  WriteText(harness.Folder() / "kelvaned.conf",
            "[daemon]\ntake = all\nlost-seconds = 0.15\nstall-seconds = 0.15\n");
  harness.StartDaemon({"--backend", "hwmon"});
  SignalListener listener;
  // The Super I/O fans follow the CPU chip by default; its reading fails (a kept descriptor of
  // a broken attribute reads nothing, as sysfs does).
  ASSERT_TRUE(WaitUntil([&] { return ReadNumber(folders_[0] / "pwm1_enable") == 1; }));
  // pwm1_enable at 1, the hwmon value for manual control, shows the daemon has taken the first
  // fan. The file is then emptied and swapped for a folder, so each read of it fails.
  WriteText(CpuTemperature(), "");
  fs::remove(CpuTemperature());
  fs::create_directory(CpuTemperature());
  // Built-in alerts are named after their kind and the identity they concern.
  const std::string lost = "lost-source nct6798-isa-0290/pwm1";
  ASSERT_TRUE(listener.WaitFor(SignalListener::Alert(lost, "start"), std::chrono::seconds(3)));
  // Putting a readable file back ends the alert.
  fs::remove(CpuTemperature());
  WriteText(CpuTemperature(), "40000\n");
  EXPECT_TRUE(listener.WaitFor(SignalListener::Alert(lost, "end"), std::chrono::seconds(3)));
  // The first drive over its critical 84.85 °C.
  WriteText(folders_[2] / "temp1_input", "86000\n");
  SignalListener::Heard crit;
  ASSERT_TRUE(listener.WaitFor(SignalListener::Alert("crit nvme-pci-0100/temp1", "start"),
                               std::chrono::seconds(3), &crit));
  // Only the start of the limit is matched, so the check does not depend on how 84.85 is rounded.
  EXPECT_NE(crit.text.find("over its critical 84.8"), std::string::npos) << crit.text;
  const CommandResult events = harness.Ctl({"events", "--json"});
  // The loss and the return are also events of their own kinds.
  for (const char* kind : {"\"lost-source\"", "\"source-back\""})
    EXPECT_NE(events.out.find(std::string("\"kind\":") + kind), std::string::npos) << kind << "\n"
                                                                                   << events.out;
  EXPECT_EQ(harness.StopDaemon(SIGTERM), 0);
}

TEST_F(AlertDaemonTest, SleepAndResumeAreEventsAndTheSleepIsOnDiskBeforeTheMachineSleeps) {
  DaemonHarness harness(/*withLogind=*/true);
  WriteText(harness.Folder() / "kelvaned.conf", "");
  harness.StartDaemon({"--backend", "hwmon"});
  // Once started, the daemon holds exactly one sleep inhibitor from the logind that the harness
  // runs.
  EXPECT_TRUE(WaitUntil([&] { return harness.InhibitorsHeld() == 1; }));
  harness.Logind()->Signal(SIGUSR1);  // PrepareForSleep(true)
  const fs::path stored = harness.StateDir() / "history" / "events";
  // The sleep is read from the events file on disk, not over the bus, since the file is what must
  // hold it before the machine sleeps.
  EXPECT_TRUE(WaitUntil([&] { return ReadText(stored).find("\tsleep\t") != std::string::npos; }));
  harness.Logind()->Signal(SIGUSR2);  // PrepareForSleep(false)
  // The resume only needs to be seen through kelvanectl.
  EXPECT_TRUE(WaitUntil([&] {
    return harness.Ctl({"events", "--json"}).out.find("\"kind\":\"resume\"") != std::string::npos;
  }));
  EXPECT_EQ(harness.StopDaemon(SIGTERM), 0);
}

TEST_F(AlertDaemonTest, RulesAddedWithKelvanectlAreKeptAndBadOnesRefusedWithAReason) {
  DaemonHarness harness;
  WriteText(harness.Folder() / "kelvaned.conf", "");
  harness.StartDaemon({"--backend", "hwmon"});
  // A label names the sensor as well as its identity.
  const CommandResult added =
      harness.Ctl({"alert", "add", "cpu-warm", "Tctl", "above", "60", "for", "1m"});
  // The listing after the restart shows this rule under kCpu, so the label Tctl was resolved to
  // that identity.
  ASSERT_EQ(added.status, 0) << added.err;
  struct Refused {
    std::vector<std::string> arguments;
    const char* says;
  };
  // Each refusal exits with 1 and gives its reason: a taken name, an unknown sensor, a bad
  // direction, limit or duration, a name outside 1 to 64 letters, an unknown rule to remove, and a
  // bad --since.
  const Refused refusals[] = {
      {{"alert", "add", "cpu-warm", kCpu, "above", "60"}, "exists; remove it first"},
      {{"alert", "add", "x", "nosuch/temp9", "above", "60"}, "no sensor nosuch/temp9"},
      {{"alert", "add", "x", kCpu, "sideways", "60"}, "above or below, not sideways"},
      {{"alert", "add", "x", kCpu, "above", "hot"}, "hot is not a number"},
      {{"alert", "add", "x", kCpu, "above", "60", "for", "soon"}, "\"soon\" is not a duration"},
      {{"alert", "add", "bad name", kCpu, "above", "60"}, "1 to 64 letters"},
      {{"alert", "remove", "nothing"}, "no alert named nothing"},
      {{"events", "--since", "yesterday"}, "\"yesterday\" is not a duration"},
  };
  for (const Refused& refused : refusals) {
    const CommandResult result = harness.Ctl(refused.arguments);
    EXPECT_EQ(result.status, 1) << refused.says;
    EXPECT_NE(result.err.find(refused.says), std::string::npos) << result.err;
  }
  // Changing rules is a change: someone the authority turns down cannot.
  const CommandResult denied = harness.Ctl({"alert", "add", "x", kCpu, "above", "60"}, kNobody);
  EXPECT_EQ(denied.status, 1);

  EXPECT_EQ(harness.StopDaemon(SIGTERM), 0);
  // After a restart the added rule is still listed, with its for 1m shown as 60 s.
  harness.StartDaemon({"--backend", "hwmon"});
  CommandResult listed = harness.Ctl({"alert", "list"});
  EXPECT_NE(listed.out.find("cpu-warm"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find(kCpu), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("above 60 for 60 s"), std::string::npos) << listed.out;
  ASSERT_EQ(harness.Ctl({"alert", "remove", "cpu-warm"}).status, 0);
  listed = harness.Ctl({"alert", "list"});
  EXPECT_EQ(listed.out.find("cpu-warm"), std::string::npos) << listed.out;
  // Adding and removing a rule are each recorded as events.
  const CommandResult events = harness.Ctl({"events"});
  EXPECT_NE(events.out.find("added alert cpu-warm"), std::string::npos) << events.out;
  EXPECT_NE(events.out.find("removed alert cpu-warm"), std::string::npos) << events.out;
}

}  // namespace
}  // namespace kelvaned::testing
