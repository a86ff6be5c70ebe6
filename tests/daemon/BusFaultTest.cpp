// kelvaned against what the bus can do to it: sleep signals sent by someone other than logind, a
// logind that comes late or never says the machine woke, a flood of changes waiting for the
// authority, and the bus itself going away and coming back (or not).
#include "DaemonHarness.h"
#include "FakeHwmonTree.h"

#include <gtest/gtest.h>

#include <systemd/sd-bus.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <grp.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kelvaned::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCpuFan = "kelvsim-isa-0290/pwm1";

std::size_t LinesWith(const std::string& text, const std::string& part) {
  std::istringstream lines(text);
  std::size_t found = 0;
  for (std::string line; std::getline(lines, line);) found += line.find(part) != std::string::npos;
  return found;
}

class SimBusTest : public ::testing::Test {
 protected:
  // The daemon on the simulated board with `moreOptions` in its [daemon] section, driving every
  // output from the start (take = all): sleep and the bus are about the outputs it drives.
  void Start(DaemonHarness& harness, const std::string& moreOptions = "") {
    // The whole duty range in a second: the tests wait for what the curve asks, not the ramp.
    WriteText(harness.Folder() / "kelvaned.conf",
              "[daemon]\ntake = all\nramp = 100\n" + moreOptions);
    harness.StartDaemon({"--backend", "sim", "--sim-speed", "20"});
  }
  static double Owned(const DaemonHarness& harness) {
    return harness.ControlNumber(kCpuFan, "Owned");
  }
  static double Duty(const DaemonHarness& harness) {
    return harness.ControlNumber(kCpuFan, "OutputDuty");
  }
  static bool LogHas(const DaemonHarness& harness, const std::string& part) {
    return ReadText(harness.Log()).find(part) != std::string::npos;
  }
};

// --- Sleep ---------------------------------------------------------------------------------

TEST_F(SimBusTest, OnlyLogindsOwnSleepSignalsAreHeard) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to send as another user";
  DaemonHarness harness(/*withLogind=*/true);
  Start(harness);
  ASSERT_TRUE(WaitUntil([&] { return Owned(harness) == 1 && harness.InhibitorsHeld() == 1; }));

  // Sent straight to the daemon, the signal passes every match rule the bus applies.
  ASSERT_TRUE(harness.SendSleepSignalAs(kNobody, true));
  ASSERT_TRUE(WaitUntil([&] { return LogHas(harness, "ignoring PrepareForSleep from :"); }));
  EXPECT_EQ(Owned(harness), 1);
  EXPECT_EQ(harness.InhibitorsHeld(), 1u);
  // A curve set now is driven now.
  ASSERT_EQ(harness.Ctl({"curve", kCpuFan, "20:20%", "60:20%", "90:20%"}).status, 0);
  EXPECT_TRUE(WaitUntil([&] { return Duty(harness) == 51; })) << Duty(harness);
  ASSERT_TRUE(harness.SendSleepSignalAs(kNobody, false));
  ASSERT_TRUE(harness.SendSleepSignalAs(kNobody, true));
  ASSERT_TRUE(WaitUntil(
      [&] { return LinesWith(ReadText(harness.Log()), "ignoring PrepareForSleep") == 3; }));
  EXPECT_EQ(Owned(harness), 1);

  // logind itself is still heard.
  harness.Logind()->Signal(SIGUSR1);
  EXPECT_TRUE(WaitUntil([&] { return Owned(harness) == 0 && harness.InhibitorsHeld() == 0; }));
  harness.Logind()->Signal(SIGUSR2);
  EXPECT_TRUE(WaitUntil([&] { return Owned(harness) == 1 && harness.InhibitorsHeld() == 1; }));
}

TEST_F(SimBusTest, ALogindThatComesLaterIsFollowed) {
  DaemonHarness harness;
  Start(harness);
  EXPECT_TRUE(WaitUntil([&] { return LogHas(harness, "logind is not on the bus"); }));
  harness.StartLogind();
  EXPECT_TRUE(WaitUntil([&] { return harness.InhibitorsHeld() == 1; }));
  harness.Logind()->Signal(SIGUSR1);
  EXPECT_TRUE(WaitUntil([&] { return Owned(harness) == 0 && harness.InhibitorsHeld() == 0; }));
  harness.Logind()->Signal(SIGUSR2);
  EXPECT_TRUE(WaitUntil([&] { return Owned(harness) == 1 && harness.InhibitorsHeld() == 1; }));
}

TEST_F(SimBusTest, ASleepThatNeverComesHandsTheOutputsBackToTheCurves) {
  DaemonHarness harness(/*withLogind=*/true);
  Start(harness, "sleep-wait-ms = 1000\n");
  ASSERT_TRUE(WaitUntil([&] { return Owned(harness) == 1 && harness.InhibitorsHeld() == 1; }));
  harness.Logind()->Signal(SIGUSR1);  // and no PrepareForSleep(false) after it
  ASSERT_TRUE(WaitUntil([&] { return Owned(harness) == 0; }));
  // A curve set while the outputs are given back is applied once they are taken again.
  ASSERT_EQ(harness.Ctl({"curve", kCpuFan, "20:20%", "60:20%", "90:20%"}).status, 0);
  EXPECT_TRUE(WaitUntil([&] { return Owned(harness) == 1 && Duty(harness) == 51; }));
  EXPECT_TRUE(WaitUntil([&] { return harness.InhibitorsHeld() == 1; }));
  EXPECT_TRUE(LogHas(harness, "no sleep came within 1 s of its announcement"));
}

// --- Changes waiting for the authority -----------------------------------------------------

// A user's connections, each with changes waiting for the daemon's answer, kept open until the
// flood ends.
class Flood {
 public:
  Flood(uid_t user, int connections, int callsEach) {
    int counts[2];
    if (pipe(counts) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(counts[0]);
      const int refused = Send(user, connections, callsEach);
      (void)!write(counts[1], &refused, sizeof refused);
      for (;;) pause();
    }
    close(counts[1]);
    counts_ = counts[0];
  }
  ~Flood() {
    close(counts_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Flood(const Flood&) = delete;
  Flood& operator=(const Flood&) = delete;

  // How many of its changes were refused at once for having too many waiting.
  int Refused() {
    int refused = -1;
    if (read(counts_, &refused, sizeof refused) != sizeof refused) return -1;
    return refused;
  }

 private:
  static int Send(uid_t user, int connections, int callsEach) {
    if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0) return -1;
    int refused = 0;
    auto onReply = [](sd_bus_message* reply, void* userdata, sd_bus_error*) -> int {
      const sd_bus_error* error = sd_bus_message_get_error(reply);
      if (error && error->message && std::strstr(error->message, "waiting for the authority"))
        ++*static_cast<int*>(userdata);
      return 0;
    };
    std::vector<sd_bus*> buses;
    for (int i = 0; i < connections; ++i) {
      sd_bus* bus = nullptr;
      if (sd_bus_open_system(&bus) < 0) return -1;
      buses.push_back(bus);
      for (int call = 0; call < callsEach; ++call)
        sd_bus_call_method_async(bus, nullptr, "org.kelvane.FanControl1",
                                 "/org/kelvane/FanControl1/control/kelvsim_2disa_2d0290_2fpwm1",
                                 "org.kelvane.FanControl1.Control", "ApplyIndex", onReply, &refused,
                                 "u", 1);
    }
    // Until the answers stop coming.
    auto quietSince = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - quietSince < std::chrono::milliseconds(300)) {
      bool busy = false;
      for (sd_bus* bus : buses)
        while (sd_bus_process(bus, nullptr) > 0) busy = true;
      if (busy) quietSince = std::chrono::steady_clock::now();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return refused;  // the connections stay open, their changes still waiting
  }

  pid_t pid_ = -1;
  int counts_ = -1;
};

TEST_F(SimBusTest, AFloodOfChangesWaitingForTheAuthorityLeavesOtherUsersServed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to call as other users";
  // System accounts every base system has: the bus wants users it can look up.
  const std::vector<uid_t> flooders = {2, 3, 4, 5, 6};
  std::vector<std::string> holding;
  for (uid_t user : flooders) {
    holding.push_back("--hold-uid");
    holding.push_back(std::to_string(user));
  }
  DaemonHarness harness(/*withLogind=*/false, holding);
  Start(harness);

  // More questions than the bus lets the daemon have waiting (128), each held by the authority.
  std::vector<std::unique_ptr<Flood>> floods;
  for (uid_t user : flooders) floods.push_back(std::make_unique<Flood>(user, 6, 6));
  for (auto& flood : floods) EXPECT_GT(flood->Refused(), 0);
  CommandResult held = RunCommand(
      {"/usr/bin/busctl", "--system", "call", "org.freedesktop.PolicyKit1",
       "/org/freedesktop/PolicyKit1/Authority", "org.freedesktop.PolicyKit1.Authority", "Held"});
  unsigned waiting = 0;
  std::sscanf(held.out.c_str(), "u %u", &waiting);
  EXPECT_GT(waiting, 0u);
  EXPECT_LT(waiting, 128u);

  // Another user, allowed, with nothing waiting: every change is decided and made.
  constexpr uid_t kAllowed = 7;
  for (int change = 0; change < 12; ++change) {
    const std::string profile = std::to_string(change % 4);
    CommandResult result = harness.Ctl({"profile", kCpuFan, profile}, kAllowed);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(harness.ControlNumber(kCpuFan, "ActiveProfile"), change % 4);
  }
  // The refusals are said once per user, not once per change.
  EXPECT_LE(LinesWith(ReadText(harness.Log()), "waiting for the authority"), flooders.size());
  EXPECT_EQ(LinesWith(ReadText(harness.Log()), "the authority failed"), 0u);
}

// --- The bus going away --------------------------------------------------------------------

TEST_F(SimBusTest, ARestartedBusFindsTheDaemonAgain) {
  DaemonHarness harness(/*withLogind=*/true);
  Start(harness);
  ASSERT_EQ(harness.Ctl({"curve", kCpuFan, "20:20%", "60:20%", "90:20%"}).status, 0);
  ASSERT_TRUE(WaitUntil([&] { return Duty(harness) == 51 && harness.InhibitorsHeld() == 1; }));

  harness.StopBus();
  ASSERT_TRUE(WaitUntil([&] { return LogHas(harness, "lost the system bus"); }));
  harness.StartBus();
  ASSERT_TRUE(WaitUntil([&] { return harness.Ctl({"controls"}).status == 0; }))
      << ReadText(harness.Log());
  EXPECT_FALSE(harness.Daemon().Wait(std::chrono::milliseconds(0)));
  EXPECT_TRUE(LogHas(harness, "connected to the system bus again"));
  // Still driving what was set before, and taking changes on the new bus.
  EXPECT_EQ(Owned(harness), 1);
  EXPECT_EQ(Duty(harness), 51);
  ASSERT_EQ(harness.Ctl({"curve", kCpuFan, "20:80%", "60:80%", "90:80%"}).status, 0);
  EXPECT_TRUE(WaitUntil([&] { return Duty(harness) == 204; })) << Duty(harness);
  // And following the new logind: its inhibitor, its sleep.
  EXPECT_TRUE(WaitUntil([&] { return harness.InhibitorsHeld() == 1; }));
  harness.Logind()->Signal(SIGUSR1);
  EXPECT_TRUE(WaitUntil([&] { return Owned(harness) == 0; }));
  harness.Logind()->Signal(SIGUSR2);
  EXPECT_TRUE(WaitUntil([&] { return Owned(harness) == 1; }));
}

TEST(HwmonBusTest, ABusThatNeverComesBackEndsTheDaemonWithEveryOutputGivenBack) {
  if (auto reason = EnterPrivateSysClass()) GTEST_SKIP() << *reason;
  const std::vector<FakeChip> chips = DesktopChips();
  const std::vector<fs::path> folders = LayOutChips(chips, {3, 1, 4, 5, 2});
  DaemonHarness harness;
  WriteText(harness.Folder() / "kelvaned.conf", "[daemon]\ntake = all\nbus-wait-ms = 1000\n");
  harness.StartDaemon({"--backend", "hwmon"});
  ASSERT_TRUE(WaitUntil([&] { return ReadNumber(folders[0] / "pwm1_enable") == 1; }));

  harness.StopBus();
  EXPECT_EQ(harness.Daemon().Wait(std::chrono::seconds(5)), 1);
  for (std::size_t i = 0; i < chips.size(); ++i) {
    for (const auto& [attribute, value] : chips[i].attributes) {
      if (attribute.rfind("pwm", 0) != 0) continue;
      EXPECT_EQ(ReadNumber(folders[i] / attribute), std::stol(value)) << folders[i] / attribute;
    }
  }
  EXPECT_FALSE(fs::exists(harness.RunDir() / "outputs.record"));
  EXPECT_NE(ReadText(harness.Log()).find("the system bus did not come back within 1.0 s"),
            std::string::npos);
}

}  // namespace
}  // namespace kelvaned::testing
