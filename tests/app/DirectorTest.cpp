// The main window on the headless back-end and virtual time: chrome, input switch, mouse-down
// hook, refresh ticks and the ones skipped after a suspend, window messages, missing pictures.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "DemoWorldEnvironment.h"
#include "app/Director.h"
#include "app/MainForm.h"
#include "app/WindowMessages.h"
#include "gui/widgets/WdgImage.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/SingleInstance.h"
#include "platform/SuspendMonitor.h"
#include "core/support/TextConversion.h"
#include "platform/headless/HeadlessDesktop.h"
#include "scenes/sensor/SensorScene.h"

namespace {

namespace fs = std::filesystem;

// The lambda runs during static initialisation, before any test, so the headless back-end and the
// virtual clock are chosen before the first form exists; the bool is kept only to give the lambda
// a place to run.
const bool kVirtualTime = [] {
  setenv("KELVANE_HEADLESS", "1", 1);
  platform::Clock::UseVirtualTime();
  return true;
}();

// Close button and a bare background point, in window coordinates.
constexpr int kCloseX = 823 + 8, kCloseY = 11 + 8;
// This point must stay on empty background: the drag tests count on a left press there moving the
// whole window.
constexpr int kBareX = 600, kBareY = 25;

class DirectorTest : public ::testing::Test {
 protected:
  // The suite shares one application and one demo world, placed in a temp folder named by the
  // process id so that parallel runs of the binary do not share files.
  static void SetUpTestSuite() {
    Application->Initialize();
    world = fs::temp_directory_path() / ("kelvane-director-test-" + std::to_string(getpid()));
    ASSERT_TRUE(kelvane::test::UseDemoWorld("VANTARA VKA R2.0", world));
  }
  // This also removes world/"program", the copied program folder that the picture and model store
  // tests create.
  static void TearDownTestSuite() { fs::remove_all(world); }

  // Every test points back at the built program folder because two tests switch it to a broken
  // copy; clearing the recorded message boxes lets each test count only the ones it caused.
  void SetUp() override {
    platform::SetProgramFolder(KELVANE_BIN_DIR);
    platform::ClearShownMessageBoxes();
  }

  // Each test that calls Start gets a new form, shown and settled before the test inspects it.
  void Start() {
    form = std::make_unique<TMainForm>();
    form->Show();
    platform::Clock::Settle();
  }

  SensorScene& Sensors() {
    return static_cast<SensorScene&>(form->GetDirector().SceneAt(Director::kSensorScene));
  }

  // The pointer is moved before the press so that the press lands where the pointer already is, in
  // window coordinates.
  void Click(int x, int y, TMouseButton button = mbLeft) {
    auto& desktop = platform::HeadlessDesktop::Instance();
    desktop.MouseMove(*form, x, y);
    desktop.MouseDown(*form, x, y, button);
    desktop.MouseUp(*form, x, y, button);
    platform::Clock::Settle();
  }

  // The press is in window coordinates, but the move and the release are in screen coordinates
  // taken from the form's position at press time; for example, Left 100, x 600 and dx 30 give
  // screenX 730. The Settle call after the press lets the press take effect before the pointer
  // moves.
  void Drag(int x, int y, int dx, int dy, TMouseButton button = mbLeft) {
    auto& desktop = platform::HeadlessDesktop::Instance();
    desktop.MouseMove(*form, x, y);
    desktop.MouseDown(*form, x, y, button);
    platform::Clock::Settle();
    const int screenX = form->Left() + x + dx, screenY = form->Top() + y + dy;
    desktop.MouseMove(screenX, screenY);
    desktop.MouseUp(screenX, screenY, button);
    platform::Clock::Settle();
  }

  static inline fs::path world;
  std::unique_ptr<TMainForm> form;
};

TEST_F(DirectorTest, WindowTakesTheBackgroundsSizeAndIsCentred) {
  Start();
  const auto& background = form->GetDirector().Background();
  ASSERT_GT(background.Width(), 0);
  EXPECT_EQ(form->ClientWidth(), background.Width());
  EXPECT_EQ(form->ClientHeight(), background.Height());
  const TPoint screen = platform::HeadlessDesktop::Instance().ScreenSize();
  // Centring uses integer division: a screen 1920 wide and a window 845 wide give (1920 - 845) / 2
  // = 537.
  EXPECT_EQ(form->Left(), (screen.X - form->Width()) / 2);
  EXPECT_EQ(form->Top(), (screen.Y - form->Height()) / 2);
  EXPECT_TRUE(platform::ShownMessageBoxes().empty());
  // The pushed frame is the window's size and has transparent corners and an opaque middle.
  const TBitmap* frame = platform::HeadlessDesktop::Instance().LastFrame(*form);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Width(), form->Width());
  // Each pixel takes four bytes with alpha in byte 3, so this is the top-left pixel's alpha, and
  // the next check reads the alpha of the centre pixel.
  EXPECT_EQ(frame->ScanLine(0)[3], 0);
  EXPECT_EQ(frame->ScanLine(frame->Height() / 2)[frame->Width() / 2 * 4 + 3], 255);
}

TEST_F(DirectorTest, CloseButtonClosesAndShadowLetsPressesThrough) {
  Start();
  Click(kCloseX, kCloseY);
  EXPECT_FALSE(form->Visible());
}

TEST_F(DirectorTest, LeftPressOnBareBackgroundDragsTheWindowRightPressDoesNot) {
  Start();
  const int left = form->Left(), top = form->Top();
  // A right-button drag must leave the window where it was; only the left-button drag that follows
  // moves it, by exactly the drag offset.
  Drag(kBareX, kBareY, 30, 20, mbRight);
  EXPECT_EQ(form->Left(), left);
  Drag(kBareX, kBareY, 30, 20);
  EXPECT_EQ(form->Left(), left + 30);
  EXPECT_EQ(form->Top(), top + 20);
}

TEST_F(DirectorTest, DisabledDirectorDropsPressesHookAndTicks) {
  Start();
  Director& director = form->GetDirector();
  int hookCalls = 0;
  director.SetMouseDownHook(
      [&](TObject*, TMouseButton, TShiftState, int, int, bool&) { ++hookCalls; });
  // The skip count is set before disabling so the test can tell that a disabled Tick neither uses
  // up a skipped tick nor refreshes the sensors.
  director.SkipTicks();
  director.SetEnabled(false);
  const int refreshes = Sensors().RefreshCount();
  Click(kCloseX, kCloseY);
  director.Tick();
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(hookCalls, 0);
  EXPECT_EQ(director.TicksToSkip(), Director::kTicksSkippedAfterSuspend);
  EXPECT_EQ(Sensors().RefreshCount(), refreshes);
}

TEST_F(DirectorTest, HookThatHandlesThePressKeepsItFromEveryWidget) {
  Start();
  Director& director = form->GetDirector();
  int hookCalls = 0;
  TPoint firstPress;
  director.SetMouseDownHook(
      [&](TObject* sender, TMouseButton, TShiftState, int x, int y, bool& handled) {
        EXPECT_EQ(sender, nullptr);
        // Only the first press is recorded; later presses from the drag below still raise the
        // count.
        if (hookCalls++ == 0) firstPress = TPoint{x, y};
        handled = true;
      });
  Click(kCloseX, kCloseY);
  EXPECT_EQ(hookCalls, 1);
  EXPECT_EQ(firstPress, (TPoint{kCloseX, kCloseY})) << "the hook gets window coordinates";
  EXPECT_TRUE(form->Visible());
  const int left = form->Left();
  Drag(kBareX, kBareY, 30, 0);
  EXPECT_EQ(form->Left(), left) << "the hook swallowed the background's drag too";

  director.ClearMouseDownHook();
  Click(kCloseX, kCloseY);
  EXPECT_FALSE(form->Visible());
}

TEST_F(DirectorTest, RefreshThreadTicksEveryThreeSeconds) {
  Start();
  const int before = Sensors().RefreshCount();
  // With a 3000 ms period, 2999 ms gives no refresh, the next millisecond gives one, and 6000 ms
  // more give two more.
  platform::Clock::Advance(2999);
  EXPECT_EQ(Sensors().RefreshCount(), before);
  platform::Clock::Advance(1);
  EXPECT_EQ(Sensors().RefreshCount(), before + 1);
  platform::Clock::Advance(6000);
  EXPECT_EQ(Sensors().RefreshCount(), before + 3);
}

TEST_F(DirectorTest, SuspendSkipsSevenTicksAndASecondNoticeRestartsTheCount) {
  Start();
  Director& director = form->GetDirector();
  const int before = Sensors().RefreshCount();
  form->HandleMessage(platform::WM_POWERBROADCAST, platform::PBT_APMSUSPEND, 0);
  for (int i = 0; i < 5; ++i) director.Tick();
  // The first notice set seven ticks to skip and five were used, which leaves 2. The second notice
  // resets the count to seven rather than adding to it, so seven more ticks still refresh nothing
  // and the eighth tick refreshes.
  EXPECT_EQ(director.TicksToSkip(), 2);
  form->HandleMessage(platform::WM_POWERBROADCAST, platform::PBT_APMSUSPEND, 0);
  for (int i = 0; i < 7; ++i) director.Tick();
  EXPECT_EQ(Sensors().RefreshCount(), before);
  director.Tick();
  EXPECT_EQ(Sensors().RefreshCount(), before + 1);
}

struct MessageCase {
  unsigned message;
  std::uintptr_t wParam;
  bool handled;
  bool stillVisible;
  int ticksToSkip;
};

TEST_F(DirectorTest, WindowMessages) {
  const MessageCase cases[] = {
      {kMessageClose, 0x155, true, false, 0},  // low byte 85 closes
      {kMessageClose, 597, true, false, 0},
      {kMessageClose, 84, false, true, 0},  // not signed: nothing of its own
      {platform::WM_POWERBROADCAST, platform::PBT_APMSUSPEND, true, true, 7},
      {platform::WM_POWERBROADCAST, 7, true, true, 0},  // resume changes nothing, but is kept
      {kMessageActivate, 85, true, true, 0},
      {kMessageForeground, 84, false, true, 0},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh form, and the form is dropped at the end of the case, so visibility
    // and skip counts do not carry over from one case to the next.
    Start();
    SCOPED_TRACE(testing::Message() << "message " << c.message << " wParam " << c.wParam);
    EXPECT_EQ(form->HandleMessage(c.message, c.wParam, 0), c.handled);
    platform::Clock::Settle();
    EXPECT_EQ(form->Visible(), c.stillVisible);
    EXPECT_EQ(form->GetDirector().TicksToSkip(), c.ticksToSkip);
    form.reset();
  }
}

TEST_F(DirectorTest, SuspendNoticeFromAnotherProcessArrivesOverTheInstanceSocket) {
  Start();
  platform::SingleInstance running("director-test", world / "run");
  // This object must be the running instance; the second object on the thread below then reaches
  // it over the socket under world/"run".
  ASSERT_EQ(running.Acquire(), platform::SingleInstance::Outcome::Acquired) << running.Error();
  running.SetHandler([this](const platform::InstanceMessage& m) {
    form->HandleMessage(m.Message, m.WParam, m.LParam);
  });
  std::atomic<bool> sent{false}, answered{false};
  std::thread sender([&] {
    const platform::SingleInstance second("director-test", world / "run");
    answered = second.SendToRunning({platform::WM_POWERBROADCAST, platform::PBT_APMSUSPEND, 0});
    sent = true;
  });
  // The main loop is pumped on this thread while the sender runs, so the message arriving on the
  // socket can be handled here. The loop is bounded at 2000 turns of about 1 ms each, so a lost
  // message ends the wait instead of hanging the test.
  for (int turn = 0; turn < 2000 && !sent; ++turn) {
    platform::EventLoop::Main().ProcessPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  sender.join();
  EXPECT_TRUE(answered);
  EXPECT_EQ(form->GetDirector().TicksToSkip(), Director::kTicksSkippedAfterSuspend);
}

TEST_F(DirectorTest, MinimiseMessageIconifiesAndActivateRestores) {
  Start();
  // The minimise message is sent with wParam 85, the same value the close message accepts.
  form->HandleMessage(kMessageMinimize, 85, 0);
  EXPECT_TRUE(form->IsMinimized());
  form->HandleMessage(kMessageActivate, 85, 0);
  EXPECT_FALSE(form->IsMinimized());
}

// A program folder like the real one whose resource folder and data files are copies the test
// may break; everything else links to the built program folder.
fs::path CopyOfProgramFolder(const fs::path& folder) {
  // Both broken-folder tests build world/"program", so any earlier copy is removed first.
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(KELVANE_BIN_DIR)) {
    const auto name = entry.path().filename();
    // These two entries are copied because the tests delete or overwrite them; linking them would
    // change the built program folder itself.
    if (name == "resource" || name == "ModelStore.xml") {
      fs::copy(entry.path(), folder / name, fs::copy_options::recursive);
    } else {
      fs::create_symlink(entry.path(), folder / name);
    }
  }
  return folder;
}

TEST_F(DirectorTest, MissingPictureIsReportedOnceAndTheWindowStillOpens) {
  const fs::path folder = CopyOfProgramFolder(world / "program");
  fs::remove(folder / "resource" / "big_bg001_shadow.png");
  platform::SetProgramFolder(folder);

  Start();
  const auto shown = platform::ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Caption, u"LoadImage");
  // The expected text joins the program folder and the relative path with no separator, so it
  // needs ProgramFolderWide to end with one.
  EXPECT_EQ(shown[0].Text, u"Can not load image " + platform::ProgramFolderWide() +
                               u"resource/big_bg001_shadow.png");
  EXPECT_GT(form->Width(), 0);
  EXPECT_TRUE(form->Visible());
}

TEST_F(DirectorTest, MalformedModelStoreIsShownWithFileAndLineAndTheWindowStillOpens) {
  const fs::path folder = CopyOfProgramFolder(world / "program");
  {
    std::ofstream store(folder / "ModelStore.xml", std::ios::trunc);
    // The Model and ModelName elements are never closed, so parsing the file fails at a known
    // line.
    store << "<ModelStore>\n  <Model Name=\"VANTARA VKA R2.0\">\n    <ModelName>VKA "
             "R2.0\n</ModelStore>\n";
  }
  platform::SetProgramFolder(folder);

  Start();
  const auto shown = platform::ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  const std::string text = core::Utf16ToUtf8(shown[0].Text);
  EXPECT_NE(text.find("ModelStore.xml"), std::string::npos) << text;
  EXPECT_NE(text.find("line"), std::string::npos) << text;
  // After the parse failure no model name is set, yet the window still opens.
  EXPECT_EQ(form->GetDirector().GetModelName(), u"");
  EXPECT_TRUE(form->Visible());
}

}  // namespace
