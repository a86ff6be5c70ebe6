// The fan curve chart's paint path and drag step. A frame is painted at every pointer move while
// the user drags, so both should stay well under a millisecond. Each benchmark also reports the
// heap allocations per iteration (the paint path is meant to need none of its own).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "gui/graphics/Compositing.h"
#include "platform/Clock.h"
#include "gui/widgets/WdgCheckBox.h"
#include "platform/ProgramFolder.h"
#include "scenes/fancontrol/WdgCoordinate.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

// Replacement allocation functions pair malloc with free; GCC cannot see that they belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Headless, on virtual time, with the build's skin; before the first widget exists.
const bool kSetUp = [] {
  setenv("KELVANE_HEADLESS", "1", 1);
  platform::Clock::UseVirtualTime();
  platform::SetProgramFolder(KELVANE_BIN_DIR);
  return true;
}();

// A chart in the user mode with the pointer on its middle point, as while dragging.
class ChartUnderPointer {
 public:
  ChartUnderPointer() {
    chart.SetMode(kChartUser);
    chart.SetPoints({{30, 80}, {50, 150}, {70, 220}});
    chart.ShowCurrent(40, 61);
    const gs::GsWidget& marker = chart.PointMarker(1);
    centre = TPoint{marker.Left() + marker.Width() / 2, marker.Top() + marker.Height() / 2};
    chart.MouseMove({}, centre.X, centre.Y);
    frame.SetPixelFormat(pf32bit);
    frame.SetSize(chart.Width(), chart.Height());
  }

  void PaintFrame() {
    gs::ClearBitmap(frame);
    chart.PaintTree(frame);
  }

  WdgCoordinate chart;
  TBitmap frame;
  TPoint centre;
};

void CountAllocations(benchmark::State& state, long before) {
  state.counters["allocs/iter"] = benchmark::Counter(
      static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
}

void BM_ChartFrameWithPointOnPointer(benchmark::State& state) {
  ChartUnderPointer setup;
  setup.PaintFrame();  // scratch layers and tip frames are made once
  const long before = allocations.load();
  for (auto _ : state) setup.PaintFrame();
  CountAllocations(state, before);
}
BENCHMARK(BM_ChartFrameWithPointOnPointer)->Unit(benchmark::kMicrosecond);

// One pointer move of a drag (rules, marker, tip) and the frame it asks for.
void BM_DragStepAndFrame(benchmark::State& state) {
  ChartUnderPointer setup;
  setup.chart.MouseDown(mbLeft, {ssLeft}, setup.centre.X, setup.centre.Y);
  setup.PaintFrame();
  const long before = allocations.load();
  int offset = 0;
  for (auto _ : state) {
    offset = (offset + 7) % 40;
    setup.chart.MouseMove({ssLeft}, setup.centre.X - 20 + offset, setup.centre.Y + 20 - offset);
    setup.PaintFrame();
  }
  CountAllocations(state, before);
}
BENCHMARK(BM_DragStepAndFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
