// The fan setup of one output on the amd-fans machine's fans (FanPhysics, as the end-to-end
// tests and the fake tree's runner have them), in simulated time: a real setup waits for real
// fans, so what counts is the simulated time, not the CPU's. Target: under 30 s per output.
//   seconds_per_output  from the first duty written to the output under test to the last
//   seconds_whole_run   the run of that one output, the settling of every fan before it included
// Outputs: 0 the CPU fan (steep curve), 1 pwm2 (a crossed fan), 3 an empty header, 4 the pump,
// 7 the GPU's fan (zero-rpm idle, a tach that reads once a second).
#include "FanPhysicsRunner.h"
#include "FanSetup.h"
#include "PhysicsRig.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using kelvaned::testing::PhysicsRig;

void OneOutputSetup(benchmark::State& state) {
  const std::size_t output = static_cast<std::size_t>(state.range(0));
  double perOutput = 0;
  double whole = 0;
  for (auto _ : state) {
    auto chips = kelvane::fixtures::FansOf(*kelvane::fixtures::FindFixture("amd-fans"),
                                           std::vector<std::filesystem::path>(5));
    for (auto& chip : *chips) chip.physics.Settle();
    PhysicsRig rig({{"nct", &(*chips)[0].physics}, {"gpu", &(*chips)[1].physics}});
    const std::vector<kelvaned::OutputToSetUp> held = rig.HoldEverything();
    kelvaned::FanSetup setup({held.at(output)}, rig);
    whole = std::chrono::duration<double>(rig.Run(setup)).count();
    perOutput = std::chrono::duration<double>(rig.DrivenFor(held.at(output).identity)).count();
    if (setup.Failure()) state.SkipWithError(setup.Failure()->c_str());
  }
  state.counters["seconds_per_output"] = perOutput;
  state.counters["seconds_whole_run"] = whole;
}
BENCHMARK(OneOutputSetup)->Arg(0)->Arg(1)->Arg(3)->Arg(4)->Arg(7)->Unit(benchmark::kMillisecond);

}  // namespace
