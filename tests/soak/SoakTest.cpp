// The real program left running: many refresh ticks on virtual time with each scene shown, a
// frame painted every few ticks. Heap in use and the widget tree must not grow.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "DemoWorldEnvironment.h"
#include "LiveHeap.h"
#include "app/Director.h"
#include "app/MainForm.h"
#include "gui/widgets/GsWidget.h"
#include "gui/widgets/WdgImage.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "scenes/sensor/SensorScene.h"

namespace {

namespace fs = std::filesystem;

const bool kVirtualTime = [] {
  setenv("KELVANE_HEADLESS", "1", 1);
  platform::Clock::UseVirtualTime();
  return true;
}();

// The sanitizer build runs every test several times slower: it soaks a tenth of the ticks
// (after the same warm-up), still enough for a leak of one byte a tick to show.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kTicksPerScene = 10'000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kTicksPerScene = 10'000;
#else
constexpr int kTicksPerScene = 100'000;
#endif
#else
constexpr int kTicksPerScene = 100'000;
#endif

// A frame every 50 ticks: the window is painted thousands of times without painting each tick.
constexpr int kTicksPerFrame = 50;
// Ticks before the first measurement. Caches fill up here: on the demo board the heap takes a
// few hundred bytes more now and then, as readings show values not drawn before, for about
// 4,500 ticks of the sensor scene and stays level after that.
constexpr int kWarmUpTicks = 6'000;
// Growth allowed over a whole soak, below one byte a tick even for the sanitizer's shorter soak.
constexpr long long kAllowedGrowthBytes = 4 * 1024;

int CountWidgets(const gs::GsWidget& widget) {
  int count = 1;
  for (const gs::GsWidget* child : widget.Children()) count += CountWidgets(*child);
  return count;
}

long long HeapInUse() {
#if defined(__GLIBC__)
  // Blocks from malloc (pictures, fonts, PNG decoding) are seen here, outside the sanitizer.
  return static_cast<long long>(mallinfo2().uordblks);
#else
  return 0;
#endif
}

struct Measure {
  long long liveBytes;
  long long liveBlocks;
  long long mallocBytes;
  int widgets;
};

class SoakTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Application->Initialize();
    world = fs::temp_directory_path() / ("kelvane-soak-" + std::to_string(getpid()));
    ASSERT_TRUE(kelvane::test::UseDemoWorld("VANTARA VKA R2.0", world));
    platform::SetProgramFolder(KELVANE_BIN_DIR);
  }
  static void TearDownTestSuite() { fs::remove_all(world); }

  void SetUp() override {
    platform::ClearShownMessageBoxes();
    form = std::make_unique<TMainForm>();
    form->Show();
    platform::Clock::Settle();
    const auto paint = form->OnPaint;
    form->OnPaint = [this, paint](TObject* sender) {
      ++frames;
      paint(sender);
    };
  }
  void TearDown() override { form.reset(); }

  void RunTicks(int count) {
    Director& director = form->GetDirector();
    for (int tick = 1; tick <= count; ++tick) {
      director.Tick();
      if (tick % kTicksPerFrame == 0) platform::Clock::Settle();
    }
    platform::Clock::Settle();
  }

  Measure Take() {
    const soak::LiveHeap heap = soak::CurrentLiveHeap();
    return {static_cast<long long>(heap.bytes), static_cast<long long>(heap.blocks), HeapInUse(),
            CountWidgets(form->GetDirector().Background())};
  }

  void SoakScene(int scene) {
    SCOPED_TRACE(testing::Message() << "scene " << scene);
    form->GetDirector().SwitchScene(scene);
    platform::Clock::Settle();
    RunTicks(kWarmUpTicks);
    const Measure before = Take();
    const int framesBefore = frames;
    RunTicks(kTicksPerScene);
    const Measure after = Take();

    std::printf(
        "scene %d, %d ticks: live C++ heap %lld -> %lld bytes (%lld -> %lld blocks), "
        "malloc in use %lld -> %lld bytes, widgets %d -> %d, frames %d\n",
        scene, kTicksPerScene, before.liveBytes, after.liveBytes, before.liveBlocks,
        after.liveBlocks, before.mallocBytes, after.mallocBytes, before.widgets, after.widgets,
        frames - framesBefore);
    EXPECT_EQ(after.widgets, before.widgets);
    EXPECT_LE(after.liveBytes - before.liveBytes, kAllowedGrowthBytes);
    EXPECT_LE(after.mallocBytes - before.mallocBytes, kAllowedGrowthBytes);
    EXPECT_GE(frames - framesBefore, kTicksPerScene / kTicksPerFrame) << "a frame every few ticks";
    EXPECT_TRUE(platform::ShownMessageBoxes().empty());
    EXPECT_TRUE(form->Visible());
  }

  static inline fs::path world;
  std::unique_ptr<TMainForm> form;
  int frames = 0;
};

// One program run, as a user leaves it open: first on the sensors, then on the fan control.
TEST_F(SoakTest, HeapAndWidgetTreeStayFlatOverManyTicksInEachScene) {
  auto& sensors = static_cast<SensorScene&>(form->GetDirector().SceneAt(Director::kSensorScene));
  const int refreshesBefore = sensors.RefreshCount();
  SoakScene(Director::kSensorScene);
  EXPECT_GE(sensors.RefreshCount() - refreshesBefore, kTicksPerScene)
      << "every tick refreshed the sensors";
  SoakScene(Director::kFanControlScene);
}

}  // namespace
