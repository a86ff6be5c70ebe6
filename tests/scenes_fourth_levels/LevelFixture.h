// The real program, headless on virtual time, on a fresh demo world of one board for every test:
// firmware item store and fan control service state start from the board's defaults.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "DemoWorldEnvironment.h"
#include "app/Director.h"
#include "app/MainForm.h"
#include "gui/widgets/GsWidget.h"
#include "gui/widgets/WdgImage.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "core/support/TextConversion.h"
#include "platform/headless/HeadlessDesktop.h"
#include "scenes/sensor/SensorScene.h"

namespace fourth_level_test {

inline const bool kVirtualTime = [] {
  setenv("KELVANE_HEADLESS", "1", 1);
  platform::Clock::UseVirtualTime();
  return true;
}();

// The slide of an information panel takes well under a second of virtual time.
constexpr int kSlideMs = 2000;

class LevelFixture : public ::testing::Test {
 protected:
  explicit LevelFixture(std::string board) : board(std::move(board)) {}

  static void SetUpTestSuite() { Application->Initialize(); }

  void SetUp() override {
    world = std::filesystem::temp_directory_path() /
            ("kelvane-fourth-level-" + std::to_string(getpid()));
    ASSERT_TRUE(kelvane::test::UseDemoWorld(board, world));
    platform::SetProgramFolder(KELVANE_BIN_DIR);
    platform::ClearShownMessageBoxes();
    form = std::make_unique<TMainForm>();
    form->Show();
    platform::Clock::Settle();
  }

  void TearDown() override {
    for (const auto& shown : platform::ShownMessageBoxes())
      ADD_FAILURE() << "message box shown: "
                    << core::Utf16ToUtf8(shown.Caption + u": " + shown.Text);
    form.reset();
    std::filesystem::remove_all(world);
  }

  SensorScene& Sensors() {
    return static_cast<SensorScene&>(form->GetDirector().SceneAt(Director::kSensorScene));
  }

  // A click at (x, y) of the window.
  void Click(int x, int y) {
    auto& desktop = platform::HeadlessDesktop::Instance();
    desktop.MouseMove(*form, x, y);
    desktop.MouseDown(*form, x, y, mbLeft);
    desktop.MouseUp(*form, x, y, mbLeft);
    platform::Clock::Settle();
  }
  // A click in the middle of `widget`, wherever it sits in the tree.
  void ClickOn(const gs::GsWidget& widget) {
    const TPoint corner = WindowCorner(widget);
    Click(corner.X + widget.Width() / 2, corner.Y + widget.Height() / 2);
  }
  void MoveOver(const gs::GsWidget& widget) {
    const TPoint corner = WindowCorner(widget);
    platform::HeadlessDesktop::Instance().MouseMove(*form, corner.X + widget.Width() / 2,
                                                    corner.Y + widget.Height() / 2);
    platform::Clock::Settle();
  }
  static void Wait(int ms) { platform::Clock::Advance(ms); }

  // The widget's top-left corner in window coordinates (each parent's scroll offset taken off).
  static TPoint WindowCorner(const gs::GsWidget& widget) {
    TPoint corner{widget.Left(), widget.Top()};
    for (const gs::GsWidget* parent = widget.Parent(); parent != nullptr;
         parent = parent->Parent()) {
      corner.X += parent->Left() - parent->ScrollOffset().X;
      corner.Y += parent->Top() - parent->ScrollOffset().Y;
    }
    return corner;
  }

  std::string board;
  std::filesystem::path world;
  std::unique_ptr<TMainForm> form;
};

// The scene's own fourth level when the scene builds one of type Level, else null.
template <class Level>
Level* FourthLevelOf(SensorScene& scene) {
  if (scene.LevelCount() <= SensorScene::kFourthLevel) return nullptr;
  return dynamic_cast<Level*>(&scene.Level(SensorScene::kFourthLevel));
}

}  // namespace fourth_level_test
