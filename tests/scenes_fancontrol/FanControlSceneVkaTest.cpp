// The fan control scene on "VANTARA VKA R2.0": no fan stop item, a two-point user curve for the
// last fan group, and Recommend presets of two points or none.
#include "FanSceneFixture.h"
#include "gui/lists/WdgComboBox.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgCheckBox.h"
#include "scenes/fancontrol/ProfileCurve.h"
#include "scenes/fancontrol/WdgCoordinate.h"
#include "scenes/fancontrol/WeightConnect.h"

namespace {

// On this board the assistant group is the last group.
constexpr int kChassisGroup = 1, kAssistantGroup = 2;

class FanControlSceneVkaTest : public FanSceneFixture {
 protected:
  // This board has no fan stop item, so the profile list stays at five entries even for assistant
  // fans, and AutoStop is hidden.
  static void SetUpTestSuite() { PrepareBoard("VANTARA VKA R2.0"); }

  void SelectProfile(int profile) {
    Scene().ProfileList().SetItemIndex(profile);
    platform::Clock::Settle();
  }
};

TEST_F(FanControlSceneVkaTest, WithoutTheFanStopItemThereIsNoFanOffAndNoAutoStop) {
  Start(kAssistantGroup, 0);
  FanControlScene& scene = Scene();
  EXPECT_EQ(scene.ProfileList().Items().Count(), 5);
  SelectProfile(kUserProfile);
  EXPECT_FALSE(scene.AutoStopBox().Visible());
  EXPECT_TRUE(scene.RecommendButton().Visible());
}

// The last group's chart uses the full-duty user mode. Recommend changes no point and links none
// of connectors 0 to 2, yet Apply is enabled afterwards.
TEST_F(FanControlSceneVkaTest, LastGroupEditsTwoPointsAndRecommendHasNothingForIt) {
  Start(kAssistantGroup, 0);
  FanControlScene& scene = Scene();
  SelectProfile(kUserProfile);
  EXPECT_EQ(scene.Chart().Mode(), kChartUserFullDuty);
  const auto before = scene.Chart().Points();
  scene.Recommend();
  EXPECT_EQ(scene.Chart().Points(), before);
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(scene.Connector(k).IsLinked()) << k;
  EXPECT_TRUE(scene.ApplyButton().Enabled());
}

// For chassis fans Recommend writes only points 0 and 1, (50,153) and (70,255). The third point is
// kept as read before, and connector 1 is linked to source 8 with weight 40.
TEST_F(FanControlSceneVkaTest, TwoPointPresetLeavesTheThirdPointAsItWas) {
  Start(kChassisGroup, 0);
  FanControlScene& scene = Scene();
  SelectProfile(kUserProfile);
  EXPECT_EQ(scene.Chart().Mode(), kChartUser);
  const CurvePoint third = scene.Chart().Points()[2];
  scene.Recommend();
  const auto points = scene.Chart().Points();
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0], (CurvePoint{50, 153}));
  EXPECT_EQ(points[1], (CurvePoint{70, 255}));
  EXPECT_EQ(points[2], third);
  EXPECT_EQ(scene.Connector(1).Source(), 8);
  EXPECT_EQ(scene.Connector(1).Weight(), 40);
}

}  // namespace
