// kelvanectl identify, place and doctor against kelvaned on fake hwmon trees: a fan identified by
// ear goes to full and comes back where it was whatever ends it, a placement outranks the rules
// and survives a restart, and the doctor names each reason a fan cannot be controlled.
#include "DaemonHarness.h"
#include "FakeHwmonTree.h"
#include "core/bus/BusHandles.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <sys/mount.h>
#include <thread>

namespace kelvaned::testing {
namespace {

namespace fs = std::filesystem;

// The identity the daemon gives the Super I/O chip's second output; the test cases pass it to
// kelvanectl and to the bus.
constexpr const char* kPwm2 = "nct6798-isa-0290/pwm2";
// The chips land out of order: the Super I/O chip in hwmon3, k10temp in hwmon1, the two NVMe
// drives in hwmon4 and hwmon5, and the GPU in hwmon2.
const std::vector<int> kHwmonNumbers = {3, 1, 4, 5, 2};

// A control's text property ("Role", "Header", ...) read straight from the bus.
std::string ControlText(const std::string& identity, const char* property) {
  // A fresh system-bus connection for each call, released by the handle when it goes out of scope.
  core::bus::BusConnection bus;
  if (sd_bus_open_system(core::bus::Out(bus)) < 0) return "<no bus>";
  char* path = nullptr;
  // The identity holds a slash, so it is escaped into a single path element under the control
  // prefix.
  if (sd_bus_path_encode("/org/kelvane/FanControl1/control", identity.c_str(), &path) < 0)
    return "<no path>";
  char* value = nullptr;
  const int r =
      sd_bus_get_property_string(bus.get(), "org.kelvane.FanControl1", path,
                                 "org.kelvane.FanControl1.Control", property, nullptr, &value);
  std::free(path);
  // A failed read or a null value turns into a placeholder, so a failing EXPECT_EQ shows what went
  // wrong instead of an empty string.
  std::string text = r >= 0 && value ? value : "<unreadable>";
  std::free(value);
  return text;
}

// A file of the fake tree turned read-only, as a driver refuses writes; undone on destruction.
class ReadOnlyAttribute {
 public:
  explicit ReadOnlyAttribute(fs::path file) : file_(std::move(file)) {
    // A bind mount of the file onto itself, followed by a read-only remount of that bind. Writes
    // then fail with "Read-only file system", which the doctor cases expect in their findings.
    EXPECT_EQ(mount(file_.c_str(), file_.c_str(), nullptr, MS_BIND, nullptr), 0) << file_;
    EXPECT_EQ(mount(nullptr, file_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
        << file_;
  }
  // Removing the bind makes the tmpfs file writable again.
  ~ReadOnlyAttribute() { umount(file_.c_str()); }
  // A copy would unmount the same file a second time.
  ReadOnlyAttribute(const ReadOnlyAttribute&) = delete;
  ReadOnlyAttribute& operator=(const ReadOnlyAttribute&) = delete;

 private:
  fs::path file_;
};

// The cases' steps reach into the fixture, so its helpers are public.
class FanDoctorTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Skips the case when not root or when namespaces are unavailable.
    if (auto reason = EnterPrivateSysClass()) GTEST_SKIP() << *reason;
    chips_ = DesktopChips();
  }

  void LayOut() {
    // The hwmon folders must be gone first, or LayOutChips would find device links already there.
    ClearChips();
    // Takes the first chips_.size() numbers, so chips_ may hold at most five chips.
    folders_ = LayOutChips(
        chips_, std::vector<int>(kHwmonNumbers.begin(), kHwmonNumbers.begin() + chips_.size()));
  }

  void Start(DaemonHarness& harness, const std::string& moreOptions = "") {
    // The configuration has to exist before the daemon starts. moreOptions lands under the
    // [daemon] section.
    WriteText(harness.Folder() / "kelvaned.conf", "[daemon]\nramp = 100\n" + moreOptions);
    harness.StartDaemon({"--backend", "hwmon"});
  }

  // folders_[0] is the Super I/O chip only while chips_[0] is.
  fs::path SuperIo(const std::string& attribute) const { return folders_[0] / attribute; }
  long Laid(const std::string& attribute) const {
    // The value as laid out in chips_, not the file's current content; at throws when the
    // attribute was not laid out.
    return std::stol(chips_[0].attributes.at(attribute));
  }
  // Full means duty 255 in manual mode (enable 1).
  bool AtFull(const std::string& pwm) const {
    return ReadNumber(SuperIo(pwm)) == 255 && ReadNumber(SuperIo(pwm + "_enable")) == 1;
  }
  bool AsLaidOut(const std::string& pwm) const {
    return ReadNumber(SuperIo(pwm)) == Laid(pwm) &&
           ReadNumber(SuperIo(pwm + "_enable")) == Laid(pwm + "_enable");
  }

  std::vector<FakeChip> chips_;
  std::vector<fs::path> folders_;
};

// An output the daemon does not drive is taken for the 3 s and given back to the firmware's mode
// and duty, however the identification ends; one it drives goes back to its curve.
TEST_F(FanDoctorTest, IdentifyRunsTheFanAtFullForThreeSecondsAndPutsItBackWhateverEndsIt) {
  // Each way describes one way an identification can end.
  struct WayOut {
    const char* name;
    bool driven;  // a curve applied first: the daemon drives the output
    std::function<void(DaemonHarness&)> end;
  };
  const WayOut ways[] = {
      {"its time is up", false, [](DaemonHarness&) {}},
      {"its time is up on a driven output", true, [](DaemonHarness&) {}},
      {"the daemon stops", false,
       [](DaemonHarness& harness) { EXPECT_EQ(harness.StopDaemon(SIGTERM), 0); }},
      {"kill -9 and --restore", false,
       [](DaemonHarness& harness) {
         // The harness reports a daemon killed by SIGKILL as status 128 + 9.
         EXPECT_EQ(harness.StopDaemon(SIGKILL), 128 + SIGKILL);
         // --restore, given the killed daemon's run dir, puts the outputs back without a running
         // daemon.
         CommandResult restore = RunCommand({(DaemonHarness::ProgramFolder() / "kelvaned").string(),
                                             "--restore", "--run-dir", harness.RunDir().string()});
         EXPECT_EQ(restore.status, 0) << restore.err;
       }},
      {"everything is released", false,
       [](DaemonHarness& harness) { EXPECT_EQ(harness.Ctl({"release"}).status, 0); }},
  };
  // Each way gets a fresh tree and a fresh daemon.
  for (const WayOut& way : ways) {
    SCOPED_TRACE(way.name);
    LayOut();
    DaemonHarness harness;
    Start(harness);
    if (way.driven) {
      // A flat 40 % curve gives duty 102 (40 % of 255). That equals the laid-out pwm2 value, so
      // only pwm2_enable (1 when driven, 2 as laid out) tells the two cases apart.
      ASSERT_EQ(harness.Ctl({"curve", kPwm2, "20:40%", "60:40%", "90:40%"}).status, 0);
      ASSERT_TRUE(WaitUntil([&] { return ReadNumber(SuperIo("pwm2")) == 102; }));
    } else {
      // Hands every output to the firmware, so pwm2 holds its laid-out duty 102 in mode 2.
      ASSERT_EQ(harness.Ctl({"release"}).status, 0);  // no output is the daemon's
      ASSERT_TRUE(AsLaidOut("pwm2"));
    }
    CommandResult identify = harness.Ctl({"identify", kPwm2});
    ASSERT_EQ(identify.status, 0) << identify.err;
    // The fan is already at full when the command returns.
    EXPECT_TRUE(AtFull("pwm2"));
    if (!way.driven) {
      // pwm3 keeps its laid-out 103 in mode 5.
      EXPECT_TRUE(AsLaidOut("pwm3"));  // that fan alone
    }

    // Timed from before the end action, so a way that gives the fan back early shows a short span.
    const auto started = std::chrono::steady_clock::now();
    way.end(harness);
    if (way.driven) {
      EXPECT_TRUE(WaitUntil([&] { return ReadNumber(SuperIo("pwm2")) == 102; }));
      EXPECT_EQ(ReadNumber(SuperIo("pwm2_enable")), 1);
    } else {
      EXPECT_TRUE(WaitUntil([&] { return AsLaidOut("pwm2"); }));
    }
    // Only the end of its time brings the fan back as late as that.
    if (std::string(way.name).rfind("its time is up", 0) == 0) {
      // Checked against 2.5 s rather than 3 s to allow for timing jitter.
      EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500));
    }
    if (harness.StopDaemon(SIGTERM)) {
      EXPECT_TRUE(AsLaidOut("pwm2"));
    }
  }
}

// A placement names the header a fan hangs on; the role then follows from the header name or from
// an explicit role argument.
TEST_F(FanDoctorTest, APlacementOutranksTheRulesAndHoldsAcrossARestart) {
  LayOut();
  DaemonHarness harness;
  Start(harness);
  // An unlabelled Super I/O output is a chassis fan by the rules.
  EXPECT_EQ(ControlText(kPwm2, "Role"), "chassis");
  EXPECT_EQ(ControlText(kPwm2, "RoleSource"), "rule");
  // The minimal duty follows the role: 38 for chassis and 51 for cpu.
  EXPECT_EQ(harness.ControlNumber(kPwm2, "MinimalDuty"), 38);

  ASSERT_EQ(harness.Ctl({"place", kPwm2, "CPU_FAN"}).status, 0);
  // The role comes from the header name alone: AIO_PUMP gives pump.
  ASSERT_EQ(harness.Ctl({"place", "nct6798-isa-0290/pwm3", "AIO_PUMP"}).status, 0);
  // A fourth argument overrides the role the header name would give.
  ASSERT_EQ(harness.Ctl({"place", "nct6798-isa-0290/pwm4", "FAN4", "other"}).status, 0);
  EXPECT_EQ(ControlText(kPwm2, "Role"), "cpu");
  EXPECT_EQ(ControlText(kPwm2, "RoleSource"), "user");
  EXPECT_EQ(ControlText(kPwm2, "Header"), "CPU_FAN");
  EXPECT_EQ(harness.ControlNumber(kPwm2, "MinimalDuty"), 51);
  EXPECT_EQ(ControlText("nct6798-isa-0290/pwm3", "Role"), "pump");
  EXPECT_EQ(ControlText("nct6798-isa-0290/pwm4", "Role"), "other");

  // Each refused command with a piece of the message it must print. 33 characters is one over the
  // limit.
  const std::pair<std::vector<std::string>, const char*> refused[] = {
      {{"place", kPwm2, "CHA_FAN1", "fan"}, "the role must be cpu, chassis, pump or other"},
      {{"place", kPwm2, std::string(33, 'H')}, "the header name is longer than 32 characters"},
      {{"place", kPwm2, "CPU\x01"}, "the header name holds a control character"},
      {{"place", kPwm2, "   "}, "the header name is blank"},
      {{"place", "nct6798-isa-0290/pwm9", "CPU_FAN"}, "no control nct6798-isa-0290/pwm9"},
      {{"place", kPwm2}, "wrong number of arguments"},
  };
  for (const auto& [arguments, message] : refused) {
    CommandResult result = harness.Ctl(arguments);
    EXPECT_EQ(result.status, 1) << arguments[2];
    EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
  }
  // The earlier placement is still there after all the refusals.
  EXPECT_EQ(ControlText(kPwm2, "Header"), "CPU_FAN");  // a refusal changes nothing

  // Stopping writes the state file that carries the placement.
  EXPECT_EQ(harness.StopDaemon(SIGTERM), 0);
  EXPECT_NE(ReadText(harness.StateDir() / "kelvaned.state")
                .find("placement \"nct6798-isa-0290/pwm2\" header \"CPU_FAN\" role cpu"),
            std::string::npos);
  // Same harness, so the same state dir; the placement comes back from the state file.
  harness.StartDaemon({"--backend", "hwmon"});
  EXPECT_EQ(ControlText(kPwm2, "Role"), "cpu");
  EXPECT_EQ(ControlText(kPwm2, "RoleSource"), "user");
  EXPECT_EQ(harness.ControlNumber(kPwm2, "MinimalDuty"), 51);

  // An empty header removes the placement, and role, source and minimal duty return to the rules.
  ASSERT_EQ(harness.Ctl({"place", kPwm2, ""}).status, 0);
  EXPECT_EQ(ControlText(kPwm2, "Role"), "chassis");
  EXPECT_EQ(ControlText(kPwm2, "RoleSource"), "rule");
  EXPECT_EQ(ControlText(kPwm2, "Header"), "");
  EXPECT_EQ(harness.ControlNumber(kPwm2, "MinimalDuty"), 38);
}

// Each reason a fan cannot be controlled, on its own fake machine, as `kelvanectl doctor` says it:
// the subject and what is wrong, with what to do on the same line.
TEST_F(FanDoctorTest, TheDoctorNamesEachReasonAFanCannotBeControlled) {
  struct Case {
    const char* name;
    std::function<void(std::vector<FakeChip>&)> machine;  // changes to the desktop
    std::string configuration;
    // Before the daemon starts: a change of the laid-out tree, undone when the guard goes.
    std::function<std::shared_ptr<void>(FanDoctorTest&)> before;
    std::function<void(FanDoctorTest&, DaemonHarness&)> meanwhile;  // once it runs
    std::vector<std::pair<std::string, std::string>> findings;      // subject, part of the problem
  };
  // Generic, so it fits the machine slot, which takes a chip list.
  auto asLaidOut = [](auto&) {};
  // An empty guard changes nothing and undoes nothing.
  auto noGuard = [](FanDoctorTest&) { return std::shared_ptr<void>(); };
  auto nothing = [](FanDoctorTest&, DaemonHarness&) {};
  // The returned shared_ptr<void> keeps ReadOnlyAttribute's destructor, so the file becomes
  // writable again when the guard is dropped.
  auto readOnly = [](const char* attribute) {
    return [attribute](FanDoctorTest& test) -> std::shared_ptr<void> {
      return std::make_shared<ReadOnlyAttribute>(test.SuperIo(attribute));
    };
  };
  // The user hands the output to the daemon, so it tries to drive it.
  auto drive = [](const char* control) {
    return [control](FanDoctorTest&, DaemonHarness& harness) {
      EXPECT_EQ(harness.Ctl({"curve", control, "20:40%", "60:40%", "90:40%"}).status, 0);
    };
  };
  const Case cases[] = {
      {"nothing in the way", asLaidOut, "", noGuard, nothing, {}},
      {"no chip at all",
       [](std::vector<FakeChip>& chips) { chips.clear(); },
       "",
       noGuard,
       nothing,
       {{"system", "no sensor chip is found"}}},
      {"a board chip without pwm outputs",
       [](std::vector<FakeChip>& chips) {
         // Removes every pwmN and pwmN_enable but keeps the seven fanN attributes, hence "reads 7
         // fans".
         std::erase_if(chips[0].attributes,
                       [](const auto& entry) { return entry.first.rfind("pwm", 0) == 0; });
       },
       "",
       noGuard,
       nothing,
       {{"system", "only the graphics card's fan can be controlled"},
        {"nct6798-isa-0290", "reads 7 fans but offers no pwm output"}}},
      {"a driver refusing manual mode",
       asLaidOut,
       "",
       readOnly("pwm3_enable"),
       drive("nct6798-isa-0290/pwm3"),
       {{"nct6798-isa-0290/pwm3", "the driver lets nobody set it: cannot open"},
        {"nct6798-isa-0290/pwm3", "pwm3_enable for writing: Read-only file system"}}},
      {"a driver refusing duties",
       asLaidOut,
       "",
       readOnly("pwm5"),
       drive("nct6798-isa-0290/pwm5"),
       {{"nct6798-isa-0290/pwm5", "pwm5 for writing: Read-only file system"}}},
      {"a driver without manual mode",
       [](std::vector<FakeChip>& chips) { chips[0].attributes.erase("pwm6_enable"); },
       "",
       noGuard,
       nothing,
       {{"nct6798-isa-0290/pwm6", "pwm6_enable for writing: No such file or directory"}}},
      {"the firmware taking an output back",
       asLaidOut,
       "",
       noGuard,
       [](FanDoctorTest& test, DaemonHarness& harness) {
         // Drives pwm4, then plays firmware four times: it waits until the daemon has set manual
         // mode and writes automatic mode 2 back over it.
         EXPECT_EQ(
             harness.Ctl({"curve", "nct6798-isa-0290/pwm4", "20:40%", "60:40%", "90:40%"}).status,
             0);
         for (int flip = 0; flip < 4; ++flip) {
           EXPECT_TRUE(WaitUntil([&] { return ReadNumber(test.SuperIo("pwm4_enable")) == 1; }));
           WriteText(test.SuperIo("pwm4_enable"), "2\n");
         }
       },
       {{"nct6798-isa-0290/pwm4", "something keeps taking it back"}}},
      {"leave-alone entries",
       asLaidOut,
       "leave-alone = nct6798-isa-0290/pwm7 nct6798-isa-0290/pwm9\n",
       noGuard,
       nothing,
       {{"nct6798-isa-0290/pwm7", "so kelvaned never drives it"},
        {"nct6798-isa-0290/pwm9", "this machine has no such output"}}},
      {"control released",
       asLaidOut,
       "",
       noGuard,
       [](FanDoctorTest&, DaemonHarness& harness) {
         EXPECT_EQ(harness.Ctl({"release"}).status, 0);
       },
       {{"system", "control is released"}}},
      {"a chip missing since the last start",
       asLaidOut,
       "",
       noGuard,
       [](FanDoctorTest& test, DaemonHarness& harness) {
         // Stops first so that the restart counts as a new start after the earlier one.
         EXPECT_EQ(harness.StopDaemon(SIGTERM), 0);
         // Drops the Super I/O chip. The next LayOut uses hwmon3, hwmon1, hwmon4 and hwmon5 for
         // the four chips that remain.
         test.chips_.erase(test.chips_.begin());
         test.LayOut();
         harness.StartDaemon({"--backend", "hwmon"});
       },
       {{"nct6798-isa-0290", "was there on an earlier start and is missing now"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh desktop for each case, since machine and meanwhile change chips_.
    chips_ = DesktopChips();
    c.machine(chips_);
    LayOut();
    // Declared before the harness, so the guard is destroyed after it: the daemon stops before the
    // file turns writable again.
    const std::shared_ptr<void> changed = c.before(*this);
    DaemonHarness harness;
    Start(harness, c.configuration);
    c.meanwhile(*this, harness);
    std::string report;
    // Polled through WaitUntil because the findings may show up only after the daemon has acted;
    // report keeps the last answer for the failure message.
    auto saysAll = [&] {
      report = harness.Ctl({"doctor"}).out;
      // Each finding on a line of its own subject, with what to do.
      return std::all_of(c.findings.begin(), c.findings.end(), [&](const auto& finding) {
        // A subject may appear several times in the report, so every occurrence is tried.
        for (std::size_t line = report.find(finding.first + ": "); line != std::string::npos;
             line = report.find(finding.first + ": ", line + 1)) {
          // When the last line has no newline, npos - line takes the rest of the report.
          const std::string text = report.substr(line, report.find('\n', line) - line);
          // The subject must open its line, so a match in the middle of another finding's line
          // does not count.
          if ((line == 0 || report[line - 1] == '\n') &&
              text.find(finding.second) != std::string::npos &&
              text.find("; what to do: ") != std::string::npos)
            return true;
        }
        return false;
      });
    };
    EXPECT_TRUE(WaitUntil(saysAll)) << report;
    // With no findings all_of holds at once, so the exact text is checked here instead.
    if (c.findings.empty()) {
      EXPECT_EQ(report, "nothing stands in the way: every fan output can be controlled\n");
    }
    // The result is not checked: in some cases the daemon may already have stopped for reasons of
    // its own.
    harness.StopDaemon(SIGTERM);
  }
}

TEST_F(FanDoctorTest, TheDoctorAnswersInJsonForScripts) {
  // No chips at all gives a single known finding to look for in the JSON.
  chips_.clear();
  LayOut();
  DaemonHarness harness;
  Start(harness);
  CommandResult json = harness.Ctl({"doctor", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  // The answer must open as a JSON array whose first object is the system finding.
  EXPECT_EQ(json.out.rfind("[\n {\"subject\":\"system\",\"problem\":\"no sensor chip is found", 0),
            0u)
      << json.out;
  EXPECT_NE(json.out.find("\"remedy\":\"run `sudo sensors-detect`"), std::string::npos);
  // The last object closes the array, with a newline after each.
  EXPECT_EQ(json.out.substr(json.out.size() - 4), "}\n]\n");
}

}  // namespace
}  // namespace kelvaned::testing
