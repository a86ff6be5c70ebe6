// A full frame of the main window: clear the frame, paint the whole widget tree, push it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "support/BenchProgram.h"
#include "app/MainForm.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"

namespace {

// The main form on the headless back-end and virtual time, on the demo world.
class HeadlessProgram : public BenchProgram {
 public:
  HeadlessProgram() : BenchProgram("VANTARA VKA R2.0") {}
};

void BM_ChromeFrame(benchmark::State& state) {
  HeadlessProgram program;
  auto& paint = program.Form().OnPaint;
  for (auto _ : state) paint(&program.Form());
}
BENCHMARK(BM_ChromeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
