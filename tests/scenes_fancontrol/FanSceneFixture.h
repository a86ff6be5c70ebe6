// The real program, headless on virtual time, on a demo board of a test program's choice, with
// the fan control scene shown. Each test gets a fresh world (service state, registry, firmware
// items); the outside libraries load once per process, so one test program serves one board.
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
#include "platform/Application.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "scenes/fancontrol/FanControlScene.h"

class FanSceneFixture : public ::testing::Test {
 protected:
  static void PrepareBoard(const char* board) {
    setenv("KELVANE_HEADLESS", "1", 1);
    platform::Clock::UseVirtualTime();
    Application->Initialize();
    world =
        std::filesystem::temp_directory_path() / ("kelvane-fan-scene-" + std::to_string(getpid()));
    std::filesystem::remove_all(world);
    ASSERT_TRUE(kelvane::test::UseDemoWorld(board, world));
    stateFolder = getenv("KELVANE_STATE_DIR");
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(world); }

  void SetUp() override {
    platform::SetProgramFolder(KELVANE_BIN_DIR);
    platform::ClearShownMessageBoxes();
    // A fresh service state and registry for every test.
    std::filesystem::remove_all(stateFolder);
    std::filesystem::create_directories(stateFolder);
    std::filesystem::remove(world / "registry");
  }
  void TearDown() override { form.reset(); }

  // Starts the program and switches to the fan control scene showing `group`.
  void Start(int group = 0, int fanIndex = 0) {
    form = std::make_unique<TMainForm>();
    form->Show();
    platform::Clock::Settle();
    ShowScene(group, fanIndex);
  }
  void ShowScene(int group, int fanIndex) {
    form->GetDirector().PresetFanControl(group, fanIndex);
    form->GetDirector().SwitchScene(Director::kFanControlScene);
    platform::Clock::Settle();
  }
  // Ends this program run; the next Start is a restart on the same world.
  void Restart(int group, int fanIndex) {
    form.reset();
    Start(group, fanIndex);
  }

  FanControlScene& Scene() {
    return static_cast<FanControlScene&>(form->GetDirector().SceneAt(Director::kFanControlScene));
  }
  // The service as another client sees it.
  static platform::OleObject ServiceControl(int control) {
    return platform::CreateOleObject(u"NorvikFanControlService.FanControlManager")
        .GetObject("Controls")
        .GetObject("Item", {core::Variant(control)});
  }

  static inline std::filesystem::path world;
  static inline std::filesystem::path stateFolder;
  std::unique_ptr<TMainForm> form;
};
