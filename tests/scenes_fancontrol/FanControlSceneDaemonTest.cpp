// The fan control scene in the real program with kelvaned behind the fan control service: no
// daemon at first (the scene says so, read-only), the daemon coming up (the scene picks it up),
// and a user the authority denies (one message, and the chart shows what the daemon holds).
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "DaemonHarness.h"
#include "FanSceneFixture.h"
#include "gui/lists/WdgComboBox.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgLabel.h"
#include "core/support/TextConversion.h"
#include "scenes/fancontrol/WdgCoordinate.h"

namespace {

using kelvaned::testing::DaemonHarness;
using kelvaned::testing::WaitUntil;
using kelvaned::testing::WriteText;

constexpr char16_t kNotRunning[] =
    u"The fan control service is not running: sudo systemctl enable --now kelvaned";
constexpr char16_t kNotAllowed[] = u"You are not allowed to change fans on this machine";

class FanControlSceneDaemonTest : public FanSceneFixture {
 protected:
  static void SetUpTestSuite() {
    PrepareBoard("VANTARA VKB");
    // The demo world asks for the in-process service; these tests ask for the daemon.
    setenv("KELVANE_FAN_SERVICE", "daemon", 1);
  }
  void SetUp() override {
    FanSceneFixture::SetUp();
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/kelvane-test-bus", 1);
  }
  static void StartDaemon(DaemonHarness& harness) {
    WriteText(harness.Folder() / "kelvaned.conf", "[daemon]\nramp = 100\n");
    harness.StartDaemon({"--backend", "sim", "--sim-speed", "20"});
  }
  // Refreshes the scene (as the director's tick does) until `done`, in real time: the client
  // looks for the bus again a second after it last failed.
  bool RefreshUntil(const std::function<bool()>& done) {
    return WaitUntil([&] {
      Scene().Refresh();
      platform::Clock::Settle();
      return done();
    });
  }
};

TEST_F(FanControlSceneDaemonTest, WithoutTheDaemonTheSceneSaysSoAndPicksItUpWhenItStarts) {
  Start();
  gs::WdgLabel& message = Scene().ServiceMessage();
  EXPECT_TRUE(message.Visible());
  EXPECT_EQ(message.Caption(), kNotRunning);
  EXPECT_FALSE(Scene().ApplyButton().Enabled());
  EXPECT_FALSE(Scene().Chart().Enabled());
  EXPECT_EQ(Scene().FanList().Items().Count(), 0);

  DaemonHarness harness;  // points DBUS_SYSTEM_BUS_ADDRESS at its private bus
  StartDaemon(harness);
  ASSERT_TRUE(RefreshUntil([&] { return !message.Visible(); }));
  EXPECT_EQ(Scene().ServiceAvailability(), FanService::Availability::Changeable);
  ASSERT_EQ(Scene().FanList().Items().Count(), 1);
  EXPECT_EQ(Scene().FanList().Items().Get(0), u"CPU Fan");
  EXPECT_TRUE(Scene().Chart().Enabled());
  EXPECT_EQ(Scene().Chart().Points().size(), 3u);

  // The daemon going away leaves the curves on show, read-only.
  harness.StopDaemon(SIGTERM);
  ASSERT_TRUE(RefreshUntil([&] { return message.Visible(); }));
  EXPECT_EQ(message.Caption(), kNotRunning);
  EXPECT_EQ(Scene().FanList().Items().Count(), 1);
  EXPECT_FALSE(Scene().ApplyButton().Enabled());
  EXPECT_TRUE(platform::ShownMessageBoxes().empty());
}

// The daemon logs every change call it answers, one line each.
std::size_t ChangeCallsLogged(const DaemonHarness& harness, const std::string& control) {
  const std::string log = kelvaned::testing::ReadText(harness.Log());
  std::size_t calls = 0;
  for (std::size_t at = log.find(" on " + control); at != std::string::npos;
       at = log.find(" on " + control, at + 1))
    ++calls;
  return calls;
}

TEST_F(FanControlSceneDaemonTest, AnApplyOfTheUserCurveIsOneCallToTheDaemon) {
  DaemonHarness harness;
  StartDaemon(harness);
  Start();
  ASSERT_TRUE(RefreshUntil([&] { return !Scene().ServiceMessage().Visible(); }));
  Scene().ProfileList().SetItemIndex(FanService::kUserProfile);
  platform::Clock::Settle();
  const std::vector<CurvePoint> applied{{35, 90}, {55, 150}, {70, 230}};
  Scene().Chart().SetPoints(applied);
  ASSERT_EQ(ChangeCallsLogged(harness, "kelvsim-isa-0290/pwm1"), 0u);

  Scene().Apply();
  EXPECT_TRUE(platform::ShownMessageBoxes().empty());
  EXPECT_EQ(ChangeCallsLogged(harness, "kelvsim-isa-0290/pwm1"), 1u)
      << kelvaned::testing::ReadText(harness.Log());
  EXPECT_NE(
      kelvaned::testing::ReadText(harness.Log()).find("ApplyProfile on kelvsim-isa-0290/pwm1\n"),
      std::string::npos);
  // Everything the Apply carried is what the daemon holds, and what the scene shows.
  EXPECT_EQ(harness.ControlNumber("kelvsim-isa-0290/pwm1", "ActiveProfile"), 4);
  const std::string state = kelvaned::testing::ReadText(harness.StateDir() / "kelvaned.state");
  EXPECT_NE(state.find("profile 4 ecmode 1"), std::string::npos) << state;
  EXPECT_NE(state.find("curve \"kelvsim-isa-0290/pwm1\" 35 90 55 150 70 230"), std::string::npos)
      << state;
  EXPECT_EQ(Scene().Chart().Points(), applied);
}

// A fan the daemon leaves to the firmware shows the "Firmware" entry selected and says so;
// applying a profile takes the fan, and applying "Firmware" hands it back.
TEST_F(FanControlSceneDaemonTest, TheFirmwareEntryShowsWhoDrivesTheFanAndHandsItBack) {
  DaemonHarness harness;
  StartDaemon(harness);
  Start();
  ASSERT_TRUE(RefreshUntil([&] { return !Scene().ServiceMessage().Visible(); }));
  constexpr char kCpuFan[] = "kelvsim-isa-0290/pwm1";
  ASSERT_EQ(harness.ControlNumber(kCpuFan, "Owned"), 0) << "hands off until asked";
  ASSERT_GE(Scene().FirmwareEntry(), FanService::kUserProfile + 1);
  EXPECT_EQ(Scene().ProfileList().ItemIndex(), Scene().FirmwareEntry());
  EXPECT_EQ(Scene().ProfileList().Items().Get(Scene().FirmwareEntry()), u"Firmware");
  EXPECT_TRUE(Scene().FanNote().Visible());
  EXPECT_EQ(Scene().FanNote().Caption(),
            u"The firmware drives this fan. Apply a profile to let Kelvane drive it.");

  Scene().ProfileList().SetItemIndex(2);
  platform::Clock::Settle();
  EXPECT_FALSE(Scene().FanNote().Visible());
  Scene().Apply();
  ASSERT_EQ(harness.ControlNumber(kCpuFan, "Owned"), 1) << "an applied profile takes the fan";

  Scene().ProfileList().SetItemIndex(Scene().FirmwareEntry());
  platform::Clock::Settle();
  ASSERT_TRUE(Scene().ApplyButton().Enabled());
  Scene().Apply();
  EXPECT_EQ(harness.ControlNumber(kCpuFan, "Owned"), 0);
  EXPECT_FALSE(Scene().ApplyButton().Enabled());
  EXPECT_TRUE(Scene().FanNote().Visible());
  EXPECT_TRUE(platform::ShownMessageBoxes().empty());
}

// With control released on the whole machine, the doctor's words say so where the fan's note
// stands, and what to do.
TEST_F(FanControlSceneDaemonTest, TheDoctorSaysWhyTheDaemonDrivesNoFan) {
  DaemonHarness harness;
  StartDaemon(harness);
  ASSERT_EQ(harness.Ctl({"release"}).status, 0);
  Start();
  ASSERT_TRUE(RefreshUntil([&] { return !Scene().ServiceMessage().Visible(); }));
  // The scene asks the doctor when it shows.
  ShowScene(0, 0);
  ASSERT_TRUE(Scene().FanNote().Visible());
  const std::string note = core::Utf16ToUtf8(Scene().FanNote().Caption());
  EXPECT_NE(note.find("Control is released"), std::string::npos) << note;
  EXPECT_NE(note.find("kelvanectl resume"), std::string::npos) << note;
}

// The fan setup's placement says what a fan is: a fan placed on the CPU's header as a CPU fan
// joins the CPU group the next time the scene shows, and taking the placement away puts it back.
TEST_F(FanControlSceneDaemonTest, APlacedFanShowsInTheGroupOfItsRole) {
  DaemonHarness harness;
  StartDaemon(harness);
  Start(kChassisFanGroup);
  ASSERT_TRUE(RefreshUntil([&] { return !Scene().ServiceMessage().Visible(); }));
  const int chassisFans = Scene().FanList().Items().Count();
  ASSERT_GE(chassisFans, 1);
  const UnicodeString placed = Scene().FanList().Items().Get(0);

  ASSERT_EQ(harness.Ctl({"place", core::Utf16ToUtf8(placed), "CPU_OPT", "cpu"}).status, 0);
  ShowScene(kCpuFanGroup, 0);
  ASSERT_TRUE(RefreshUntil([&] { return Scene().FanList().Items().Count() == 2; }))
      << "the CPU group lists " << Scene().FanList().Items().Count() << " fans";
  EXPECT_EQ(Scene().FanList().Items().Get(1), placed);
  ShowScene(kChassisFanGroup, 0);
  EXPECT_EQ(Scene().FanList().Items().Count(), chassisFans - 1);

  ASSERT_EQ(harness.Ctl({"place", core::Utf16ToUtf8(placed), ""}).status, 0);
  ShowScene(kChassisFanGroup, 0);
  ASSERT_TRUE(RefreshUntil([&] { return Scene().FanList().Items().Count() == chassisFans; }));
}

// The program runs as a user the authority denies; the daemon refuses the Apply the scene
// attempts, the user sees one message with the daemon's words, and the chart shows the daemon's
// curve rather than the refused one.
TEST_F(FanControlSceneDaemonTest, ADeniedUserSeesWhyAndTheDaemonsCurve) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
  DaemonHarness harness;
  StartDaemon(harness);
  ASSERT_EQ(harness.Ctl({"curve", "CPU Fan", "30:20%", "60:50%", "75:100%"}).status, 0);
  // The program's files are the other user's to use.
  std::filesystem::permissions(world, std::filesystem::perms::all);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(world))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::all);
  setenv("HOME", world.c_str(), 1);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(kelvaned::testing::kNobody) != 0 || setuid(kelvaned::testing::kNobody) != 0)
      _exit(2);
    Start();
    EXPECT_EQ(Scene().ServiceMessage().Caption(), kNotAllowed);
    EXPECT_TRUE(Scene().ServiceMessage().Visible());
    EXPECT_FALSE(Scene().ApplyButton().Enabled());
    EXPECT_EQ(Scene().ProfileList().ItemIndex(), FanService::kUserProfile);
    const std::vector<CurvePoint> stored = Scene().Chart().Points();
    EXPECT_EQ(stored, (std::vector<CurvePoint>{{30, 51}, {60, 128}, {75, 255}}));

    // An Apply that reaches the daemon anyway (the button is off) is refused.
    Scene().Chart().SetPoints({{30, 255}, {60, 255}, {75, 255}});
    Scene().Apply();
    const auto boxes = platform::ShownMessageBoxes();
    EXPECT_EQ(boxes.size(), 1u);
    if (!boxes.empty()) {
      EXPECT_EQ(boxes[0].Text.rfind(kNotAllowed, 0), 0u) << core::Utf16ToUtf8(boxes[0].Text);
      EXPECT_EQ(boxes[0].Text.find(u"FanControlManager"), UnicodeString::npos);
    }
    EXPECT_EQ(Scene().Chart().Points(), stored);
    form.reset();
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  // The daemon still runs the curve it had.
  EXPECT_NE(harness.Ctl({"controls"}).out.find("CPU Fan"), std::string::npos);
  EXPECT_EQ(harness.ControlNumber("kelvsim-isa-0290/pwm1", "ActiveProfile"), 4);
}

}  // namespace
