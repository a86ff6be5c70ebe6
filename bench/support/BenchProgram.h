// The real main window for the benchmarks: headless back-end, virtual time, and a fresh demo world
// of one board in a private folder that goes with it.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "demo/DemoWorld.h"
#include "app/Director.h"
#include "app/MainForm.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/headless/HeadlessDesktop.h"

class BenchProgram {
 public:
  explicit BenchProgram(const std::string& board) {
    setenv("KELVANE_HEADLESS", "1", 1);
    platform::Clock::UseVirtualTime();
    platform::SetProgramFolder(KELVANE_BIN_DIR);
    world_ = std::filesystem::temp_directory_path() / ("kelvane-bench-" + std::to_string(getpid()));
    const auto prepared = kelvane::demo::PrepareDemoWorld(board, world_ / "world");
    for (const auto& setting : prepared.environment)
      setenv(setting.name.c_str(), setting.value.c_str(), 1);
    setenv("KELVANE_REGISTRY", (world_ / "registry").c_str(), 1);
    Application->Initialize();
    form_ = std::make_unique<TMainForm>();
    form_->Show();
    platform::Clock::Settle();
  }
  ~BenchProgram() {
    form_.reset();
    std::filesystem::remove_all(world_);
  }
  BenchProgram(const BenchProgram&) = delete;
  BenchProgram& operator=(const BenchProgram&) = delete;

  TMainForm& Form() { return *form_; }
  Director& GetDirector() { return form_->GetDirector(); }
  void Advance(int ms) {
    platform::Clock::Advance(ms);
    platform::Clock::Settle();
  }
  // A left click at (x, y) in window coordinates, the pointer moved there first.
  void Click(int x, int y) {
    auto& desktop = platform::HeadlessDesktop::Instance();
    desktop.MouseMove(*form_, x, y);
    desktop.MouseDown(*form_, x, y);
    desktop.MouseUp(*form_, x, y);
    platform::Clock::Settle();
  }
  void Paint() { form_->OnPaint(form_.get()); }

 private:
  std::filesystem::path world_;
  std::unique_ptr<TMainForm> form_;
};
