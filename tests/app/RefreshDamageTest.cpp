// Refresh ticks on a desktop's chips (a fake hwmon tree in a private mount namespace, read through
// libsensors, as root; skipped otherwise): a tick that finds every reading as it was paints
// nothing, one that finds a single temperature changed repaints only that row's digits (and, for
// a warning, its unit picture), and the frame then is the one a full paint gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "DaemonHarness.h"
#include "DemoWorldEnvironment.h"
#include "FakeHwmonTree.h"
#include "app/Director.h"
#include "gui/widgets/WdgCheckBox.h"
#include "gui/widgets/WdgImage.h"
#include "gui/widgets/WdgLabel.h"
#include "app/MainForm.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "core/support/TextConversion.h"
#include "scenes/sensor/SensorLevel.h"
#include "scenes/sensor/SensorScene.h"
#include "scenes/sensor/WdgInfoPanel.h"
#include "scenes/sensor/WdgSensor.h"
#include "scenes/sensor/WdgSensorPage.h"
#include "scenes/shared/NumDigits.h"

namespace {

namespace fs = std::filesystem;
using kelvaned::testing::FakeChip;

const bool kVirtualTime = [] {
  setenv("KELVANE_HEADLESS", "1", 1);
  platform::Clock::UseVirtualTime();
  return true;
}();

bool Inside(const TRect& inner, const TRect& outer) {
  return outer.Left <= inner.Left && outer.Top <= inner.Top && inner.Right <= outer.Right &&
         inner.Bottom <= outer.Bottom;
}

bool SameFrame(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int row = 0; row < a.Height(); ++row)
    if (std::memcmp(a.ScanLine(row), b.ScanLine(row), static_cast<std::size_t>(a.Width()) * 4))
      return false;
  return true;
}

class RefreshDamageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (const auto problem = kelvaned::testing::EnterPrivateSysClass()) {
      skipReason = *problem;
      return;
    }
    std::vector<FakeChip> chips = kelvaned::testing::DesktopChips();
    chips[0].attributes["temp1_alarm"] = "0";  // so libsensors knows the alarm from the start
    superIo = kelvaned::testing::LayOutChips(chips, {0, 1, 2, 3, 4})[0];
    Application->Initialize();
    folder = fs::temp_directory_path() / ("kelvane-refresh-damage-" + std::to_string(getpid()));
    ASSERT_TRUE(kelvane::test::UseDemoWorld("VANTARA VKA R2.0", folder));
    setenv("QUILLMON_SOURCE", "sensors", 1);
  }
  static void TearDownTestSuite() {
    if (!folder.empty()) fs::remove_all(folder);
  }

  void SetUp() override {
    if (!skipReason.empty()) GTEST_SKIP() << skipReason;
    platform::SetProgramFolder(KELVANE_BIN_DIR);
    form = std::make_unique<TMainForm>();
    form->Show();
    platform::Clock::Settle();
    // The first tick may find what changed since the rows were made.
    Director().Tick();
    platform::Clock::Settle();
  }

  ::Director& Director() { return form->GetDirector(); }

  WdgSensor& RowNamed(const std::string& name) {
    auto& scene = static_cast<SensorScene&>(Director().SceneAt(Director::kSensorScene));
    WdgSensorPage& page = scene.InfoPanel()->CurrentPage();
    for (WdgSensor* row : page.Rows())
      if (core::Utf16ToUtf8(row->NameLabel().Caption()).find(name) != std::string::npos)
        return *row;
    ADD_FAILURE() << "no row named " << name;
    throw std::runtime_error("no row");
  }

  gs::WdgCheckBox& HotSpotOf(const WdgSensor& row) {
    auto& scene = static_cast<SensorScene&>(Director().SceneAt(Director::kSensorScene));
    auto& level = static_cast<SensorLevel&>(scene.Level(SensorScene::kTemperatureLevel));
    return level.HotSpot(row.Index());
  }

  static void Write(const std::string& attribute, const std::string& value) {
    kelvaned::testing::WriteText(superIo / attribute, value + "\n");
  }

  // After the paint a tick asked for: the frame equals a full paint of the same tree.
  void ExpectTheFrameOfAFullPaint() {
    TBitmap partial;
    partial.Assign(Director().Frame());
    Director().Background().Invalidate();
    platform::Clock::Settle();
    EXPECT_TRUE(Director().LastPaintedAreas() ==
                (std::vector<TRect>{TRect{0, 0, partial.Width(), partial.Height()}}));
    EXPECT_TRUE(SameFrame(partial, Director().Frame()))
        << "painting only the damaged areas left other pixels than a full paint";
  }

  static inline std::string skipReason;
  static inline fs::path folder;
  static inline fs::path superIo;
  std::unique_ptr<TMainForm> form;
};

TEST_F(RefreshDamageTest, ATickThatFindsNothingChangedPaintsNothing) {
  const int paints = Director().PaintCount();
  Director().Tick();
  EXPECT_TRUE(Director().PendingDamage().IsEmpty());
  platform::Clock::Settle();
  EXPECT_EQ(Director().PaintCount(), paints);
}

TEST_F(RefreshDamageTest, OneChangedReadingRepaintsOnlyItsRow) {
  struct Case {
    const char* attribute;
    const char* value;
    bool colourChanges;
  };
  const Case cases[] = {
      {"temp1_input", "47000", false},  // 32 -> 47 °C
      {"temp1_alarm", "1", true},       // the same value, now red
      {"temp1_alarm", "0", true},
  };
  WdgSensor& row = RowNamed("SYSTIN");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attribute) + "=" + c.value);
    const int colourBefore = row.ShownColour();
    Write(c.attribute, c.value);
    Director().Tick();
    EXPECT_EQ(row.ShownColour() != colourBefore, c.colourChanges);
    const gs::DamageRegion damage = Director().PendingDamage();
    ASSERT_FALSE(damage.IsEmpty());
    ASSERT_FALSE(damage.IsWhole());
    // A warning also lights the sensor's hot-spot on the board, a tick later (it takes the
    // state the previous tick read).
    const TRect where = c.colourChanges ? row.PaintedArea() : row.Digits().PaintedArea();
    const TRect hotSpot = HotSpotOf(row).PaintedArea();
    for (const TRect& area : damage.Areas())
      EXPECT_TRUE(Inside(area, where) || (c.colourChanges && Inside(area, hotSpot)))
          << area.Left << "," << area.Top << " - " << area.Right << "," << area.Bottom;
    platform::Clock::Settle();
    EXPECT_TRUE(Director().LastPaintedAreas() == damage.Areas());
    ExpectTheFrameOfAFullPaint();
  }
}

}  // namespace
