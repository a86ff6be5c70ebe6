// The fan setup flow in the real program, headless on virtual time, over a daemon in memory: what
// each stage shows, the header under test glowing, the results with "no fan", a fan dragged onto
// its header and saved, and the plain words where there is no daemon at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "DemoWorldEnvironment.h"
#include "ScriptedFanDaemon.h"
#include "app/Director.h"
#include "app/MainForm.h"
#include "core/support/TextConversion.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgLabel.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/headless/HeadlessDesktop.h"
#include "scenes/shared/fansetup/FanSetupFlow.h"
#include "scenes/shared/fansetup/WdgHeaderMarker.h"
#include "scenes/shared/fansetup/WdgSetupRow.h"

namespace {

namespace fs = std::filesystem;
using fansetup::ControlSetup;
using fansetup::FanPurpose;
using fansetup::SetupState;
using Look = WdgHeaderMarker::Look;

// Runs during static initialisation, so the headless switch and the virtual clock are in place
// before SetUpTestSuite initialises the application.
const bool kVirtualTime = [] {
  setenv("KELVANE_HEADLESS", "1", 1);
  platform::Clock::UseVirtualTime();
  return true;
}();

// Gives the widget's centre in form coordinates for the headless mouse: the centre in the parent's
// space, plus each ancestor's position less its scroll offset. For example, Left 10 and Width 20
// inside a parent at Left 100 scrolled by 30 lands at X 10 + 10 + 100 − 30 = 90.
TPoint WindowCentre(const gs::GsWidget& widget) {
  TPoint at{widget.Left() + widget.Width() / 2, widget.Top() + widget.Height() / 2};
  for (const gs::GsWidget* parent = widget.Parent(); parent != nullptr; parent = parent->Parent()) {
    at.X += parent->Left() - parent->ScrollOffset().X;
    at.Y += parent->Top() - parent->ScrollOffset().Y;
  }
  return at;
}

ControlSetup Output(const char* control, FanPurpose purpose) {
  ControlSetup setup;
  setup.control = control;
  setup.purpose = purpose;
  return setup;
}

std::string Text(const UnicodeString& text) { return core::Utf16ToUtf8(text); }

class FanSetupFlowTest : public ::testing::Test {
 protected:
  // One demo world for the VKA R2.0 board serves the whole suite, in a temporary folder named by
  // the process id.
  static void SetUpTestSuite() {
    Application->Initialize();
    world = fs::temp_directory_path() / ("kelvane-fan-setup-flow-" + std::to_string(getpid()));
    ASSERT_TRUE(kelvane::test::UseDemoWorld("VANTARA VKA R2.0", world));
  }
  static void TearDownTestSuite() { fs::remove_all(world); }

  // Each test gets a freshly shown form and a scripted daemon of four outputs. The flow is built
  // last, over the form's director and service and the filled-in daemon.
  void SetUp() override {
    platform::SetProgramFolder(KELVANE_BIN_DIR);
    platform::ClearShownMessageBoxes();
    form = std::make_unique<TMainForm>();
    form->Show();
    platform::Clock::Settle();
    daemon.setups = {Output("sim/pwm1", FanPurpose::Cpu), Output("sim/pwm2", FanPurpose::Chassis),
                     Output("sim/pwm3", FanPurpose::Chassis),
                     Output("sim/pwm6", FanPurpose::Other)};
    daemon.controls = {{"sim/pwm1", "CPU Fan", "CPU Fan", true},
                       {"sim/pwm2", "Chassis Fan 1", "Chassis Fan 1", true},
                       {"sim/pwm3", "Chassis Fan 2", "Chassis Fan 2", true},
                       {"sim/pwm6", "Assistant Fan 1", "Assistant Fan 1", false}};
    Director& director = form->GetDirector();
    flow = std::make_unique<FanSetupFlow>(director, director.Service(), daemon);
  }
  // The flow was built over the form's director, so it is destroyed before the form.
  void TearDown() override {
    flow.reset();
    form.reset();
  }

  // Finds the marker by the name of the session header its index points at. An unknown name
  // throws, so a misspelt header fails the test instead of checking another marker.
  WdgHeaderMarker& Marker(const char* header) {
    for (WdgHeaderMarker* marker : flow->Markers())
      if (flow->Session().Headers()[static_cast<std::size_t>(marker->Index())].name == header)
        return *marker;
    throw std::runtime_error(std::string("no header ") + header);
  }
  // Advances the virtual clock, then settles so timers due in that span run; 250 ms lets the
  // flow's timer take what the daemon has pending.
  void Wait(int ms) {
    platform::Clock::Advance(ms);
    platform::Clock::Settle();
  }
  void Click(const gs::GsWidget& widget) {
    const TPoint at = WindowCentre(widget);
    auto& desktop = platform::HeadlessDesktop::Instance();
    desktop.MouseMove(*form, at.X, at.Y);
    desktop.MouseDown(*form, at.X, at.Y);
    desktop.MouseUp(*form, at.X, at.Y);
    platform::Clock::Settle();
  }
  // Presses at the source, moves in four equal steps, then releases on the target. With X going
  // from 100 to 300 the moves are 150, 200, 250 and 300; the product is taken before the integer
  // division.
  void Drag(const gs::GsWidget& from, const gs::GsWidget& onto) {
    const TPoint start = WindowCentre(from);
    const TPoint end = WindowCentre(onto);
    auto& desktop = platform::HeadlessDesktop::Instance();
    desktop.MouseMove(*form, start.X, start.Y);
    desktop.MouseDown(*form, start.X, start.Y);
    for (int step = 1; step <= 4; ++step)
      desktop.MouseMove(*form, start.X + (end.X - start.X) * step / 4,
                        start.Y + (end.Y - start.Y) * step / 4);
    desktop.MouseUp(*form, end.X, end.Y);
    platform::Clock::Settle();
  }
  // Runs the setup to its end: the first two outputs tested, the last found empty.
  void RunSetup() {
    flow->OpenFor(true);
    Click(flow->StartButton());
    // The first output is reported under test; after the wait, the daemon's end-of-run results are
    // filled in.
    daemon.pending = {fansetup::SetupProgress{"sim/pwm1", 10, "pairing"}};
    Wait(250);
    daemon.setups[0].state = SetupState::Connected;
    daemon.setups[0].fans = {"sim/fan1"};
    daemon.setups[0].maxRpm = 2100;
    daemon.setups[0].stopDuty = 22;
    // Only this output is calibrated: its lowest nonzero point, 540, with maxRpm 2100 and stop
    // duty 22, gives the row text checked later.
    daemon.calibrations["sim/pwm1"] = {{20, 0}, {30, 540}, {100, 2100}};
    for (std::size_t i = 1; i < 3; ++i) {
      daemon.setups[i].state = SetupState::Connected;
      daemon.setups[i].fans = {"sim/fan" + std::to_string(i + 1)};
    }
    daemon.setups[3].state = SetupState::NotConnected;
    daemon.pending = {fansetup::SetupFinished{true, ""}};
    Wait(250);
  }

  static inline fs::path world;
  std::unique_ptr<TMainForm> form;
  fansetup::testing::ScriptedFanDaemon daemon;
  std::unique_ptr<FanSetupFlow> flow;
};

// OpenFor(false) is the case without the service. The body names it, only Close is offered and
// every marker stays quiet. Closing reports through OnClosed with no daemon call.
TEST_F(FanSetupFlowTest, WithoutTheDaemonItSaysSoPlainly) {
  bool closed = false;
  flow->OnClosed = [&] { closed = true; };
  flow->OpenFor(false);
  ASSERT_TRUE(flow->IsOpen());
  EXPECT_NE(Text(flow->Body().Caption()).find("fan control service (kelvaned)"), std::string::npos)
      << Text(flow->Body().Caption());
  EXPECT_FALSE(flow->StartButton().Visible());
  EXPECT_TRUE(flow->CloseButton().Visible());
  for (WdgHeaderMarker* marker : flow->Markers()) EXPECT_EQ(marker->CurrentLook(), Look::Quiet);
  Click(flow->CloseButton());
  EXPECT_FALSE(flow->IsOpen());
  EXPECT_TRUE(closed);
  EXPECT_TRUE(daemon.calls.empty());
}

TEST_F(FanSetupFlowTest, TheHeaderUnderTestGlowsAndTheResultsSayWhatWasFound) {
  flow->OpenFor(true);
  EXPECT_EQ(flow->Session().CurrentStage(), FanSetupSession::Stage::Ready);
  ASSERT_TRUE(flow->StartButton().Visible());
  // The VKA R2.0 names its five headers in the model store.
  ASSERT_EQ(flow->Markers().size(), 5u);

  // Start sends StartSetup at once. The progress naming sim/pwm2 reaches the flow only on its
  // timer, and then the marker where the rule seats that output glows.
  Click(flow->StartButton());
  EXPECT_EQ(daemon.calls, std::vector<std::string>{"StartSetup"});
  daemon.pending = {fansetup::SetupProgress{"sim/pwm2", 30, "finding the stop duty"}};
  Wait(250);  // the flow's timer takes the progress
  EXPECT_EQ(Marker("CHA1").CurrentLook(), Look::Testing) << "the rule seats the first chassis fan";
  EXPECT_EQ(Marker("CPU_FAN").CurrentLook(), Look::Placed);
  EXPECT_EQ(Text(flow->Rows()[1]->Name()), "Chassis Fan 1");
  EXPECT_FALSE(flow->CloseButton().Visible()) << "a running setup is cancelled, not left";

  // A calibrated output shows its rpm range and stop duty, a connected uncalibrated one only says
  // a fan follows it, and a NotConnected one says no fan. The Other output has no rule header,
  // hence the dash. CHA3 stays quiet, since the chassis outputs sit on CHA1 and CHA2.
  RunSetup();
  EXPECT_EQ(flow->Session().CurrentStage(), FanSetupSession::Stage::Results);
  EXPECT_EQ(Text(flow->Rows()[0]->Found()), "540–2100 rpm · stops <22%");
  EXPECT_EQ(Text(flow->Rows()[1]->Found()), "a fan follows it");
  EXPECT_EQ(Text(flow->Rows()[3]->Found()), "no fan");
  EXPECT_EQ(Text(flow->Rows()[3]->Header()), "–") << "another fan has no header of its own";
  EXPECT_EQ(Marker("CHA3").CurrentLook(), Look::Quiet);
}

TEST_F(FanSetupFlowTest, AFanDraggedOntoAHeaderIsPlacedThereAndSaved) {
  RunSetup();
  // The empty output is really the pump header, and the second chassis fan is on CHA3.
  Drag(*flow->Rows()[3], Marker("PUMP"));
  // Dropping the row on PUMP places output 3 there, takes the pump purpose from the header's kind
  // and selects that row.
  EXPECT_EQ(flow->Session().Outputs()[3].header, "PUMP");
  EXPECT_EQ(flow->Session().Outputs()[3].purpose, FanPurpose::Pump);
  EXPECT_EQ(Marker("PUMP").CurrentLook(), Look::NoFan);
  EXPECT_EQ(Text(Marker("PUMP").Note()), "no fan") << "an empty header says so";
  EXPECT_EQ(flow->SelectedOutput(), 3);

  // A click on a row selects it; a click on a header then places the selected output there, and
  // the marker's note shows its name.
  Click(*flow->Rows()[2]);
  EXPECT_EQ(flow->SelectedOutput(), 2);
  Click(Marker("CHA3"));  // a click on a header places the selected fan there
  EXPECT_EQ(Text(Marker("CHA3").Note()), "Chassis Fan 2");
  EXPECT_EQ(Text(flow->Rows()[2]->Header()), "CHA3");
  ASSERT_TRUE(flow->SaveButton().Enabled());

  // Saving sends one SetPlacement per changed output, in output order, with the purpose as a
  // lower-case word. Success clears the changes and disables Save, with no message box.
  Click(flow->SaveButton());
  EXPECT_EQ(daemon.calls,
            (std::vector<std::string>{"StartSetup", "SetPlacement sim/pwm3 CHA3 chassis",
                                      "SetPlacement sim/pwm6 PUMP pump"}));
  EXPECT_FALSE(flow->Session().HasChanges());
  EXPECT_FALSE(flow->SaveButton().Enabled());
  EXPECT_TRUE(platform::ShownMessageBoxes().empty());
}

// After output 1 is moved onto CHA2, the daemon refuses placements. Its text shows in the flow's
// own message label, the edit stays and Save stays enabled for another try.
TEST_F(FanSetupFlowTest, ARefusedSaveKeepsTheEditsAndSaysWhy) {
  RunSetup();
  Click(*flow->Rows()[1]);
  Click(Marker("CHA2"));
  daemon.refusals["SetPlacement"] = "You are not allowed to change fans on this machine";
  Click(flow->SaveButton());
  EXPECT_EQ(Text(flow->Message().Caption()), "You are not allowed to change fans on this machine");
  EXPECT_TRUE(flow->Message().Visible());
  EXPECT_EQ(flow->Session().Outputs()[1].header, "CHA2");
  EXPECT_TRUE(flow->SaveButton().Enabled());
}

}  // namespace
