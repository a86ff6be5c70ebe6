// A full frame of the main window: clear the frame, paint the whole widget tree, push it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "DemoWorld.h"
#include "app/MainForm.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"

namespace {

namespace fs = std::filesystem;

// The main form on the headless back-end and virtual time, on the demo world.
class HeadlessProgram {
 public:
  HeadlessProgram() {
    setenv("KELVANE_HEADLESS", "1", 1);
    platform::Clock::UseVirtualTime();
    platform::SetProgramFolder(KELVANE_BIN_DIR);
    world_ = fs::temp_directory_path() / ("kelvane-bench-" + std::to_string(getpid()));
    const auto prepared = kelvane::demo::PrepareDemoWorld("VANTARA VKA R2.0", world_ / "world");
    for (const auto& setting : prepared.environment) {
      setenv(setting.name.c_str(), setting.value.c_str(), 1);
    }
    setenv("KELVANE_REGISTRY", (world_ / "registry").c_str(), 1);
    Application->Initialize();
    form_ = std::make_unique<TMainForm>();
    form_->Show();
    platform::Clock::Settle();
  }
  ~HeadlessProgram() {
    form_.reset();
    fs::remove_all(world_);
  }
  TMainForm& Form() { return *form_; }

 private:
  fs::path world_;
  std::unique_ptr<TMainForm> form_;
};

void BM_ChromeFrame(benchmark::State& state) {
  HeadlessProgram program;
  auto& paint = program.Form().OnPaint;
  for (auto _ : state) paint(&program.Form());
}
BENCHMARK(BM_ChromeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
