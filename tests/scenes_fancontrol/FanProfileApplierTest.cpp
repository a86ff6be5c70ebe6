// Apply against the real fan control service library, on a private state folder: what reaches
// the service and the registry for the user profile, the fixed profiles, "Fan-Off" and AutoStop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Automation.h"
#include "platform/ProgramFolder.h"
#include "scenes/fancontrol/FanProfileApplier.h"

namespace {

namespace fs = std::filesystem;
using core::Variant;
using platform::OleObject;

// Service control numbers, the same as ControlIndex in the scene: chassis positions 0 and 1 are
// controls 1 and 2, and assistant position 0 is control 5.
constexpr int kChassisFan1 = 1, kChassisFan2 = 2, kAssistantFan1 = 5;

class FanProfileApplierTest : public ::testing::Test {
 protected:
  // The process id and the test name make the folder unique, so parallel runs and separate tests
  // never share service state or registry files.
  static fs::path TestFolder() {
    return fs::temp_directory_path() /
           ("kelvane-applier-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  // The folder is emptied and the variables are overwritten before the service object is created,
  // so each test starts from fresh state in its own folder.
  void SetUp() override {
    fs::remove_all(folder);
    fs::create_directories(folder / "state");
    setenv("KELVANE_STATE_DIR", (folder / "state").c_str(), 1);
    setenv("KELVANE_FAN_SERVICE", "local", 1);  // the in-process service, not the daemon
    platform::SetProgramFolder(KELVANE_BIN_DIR);
    const OleObject manager =
        platform::CreateOleObject(u"NorvikFanControlService.FanControlManager");
    // The Controls collection and the FanService wrap the same manager, so what the applier writes
    // can be read back through Control().
    controls = manager.GetObject("Controls");
    service.emplace(manager);
  }
  void TearDown() override { fs::remove_all(folder); }

  OleObject Control(int index) const { return controls->GetObject("Item", {Variant(index)}); }

  // Reads profile item 4's FanCurve one point at a time as (Temperature, Speed) pairs, in service
  // order.
  std::vector<CurvePoint> UserCurve(int control) const {
    const OleObject curve = Control(control)
                                .GetObject("Profiles")
                                .GetObject("Item", {Variant(4)})
                                .GetObject("FanCurve");
    std::vector<CurvePoint> points;
    for (int i = 0; i < curve.Get("Count").ToInt(); ++i) {
      const OleObject point = curve.GetObject("Item", {Variant(i)});
      points.push_back({point.Get("Temperature").ToInt(), point.Get("Speed").ToInt()});
    }
    return points;
  }

  // Reads Count weights as unsigned values, indexed by source.
  std::vector<unsigned> Weights(int control) const {
    const OleObject weights = Control(control).GetObject("ThermalWeights");
    std::vector<unsigned> result;
    for (int k = 0; k < weights.Get("Count").ToInt(); ++k)
      result.push_back(weights.Get("Item", {Variant(k)}).ToUnsigned());
    return result;
  }

  int Active(int control) const { return Control(control).Get("StartupProfileIndex").ToInt(); }
  bool FanStop(int control) const { return Control(control).Get("EcFanStop").ToBool(); }
  int EcMode(int control) const { return Control(control).Get("EcMode").ToInt(); }

  // A new applier on each call, over the fixture's shared service and registry.
  ApplyResult Apply(const ApplyRequest& request) const {
    return FanProfileApplier(*service, registry).Apply(request);
  }

  // Three points and twelve zero weights. The caller sets weights that add up to weightSum, for
  // example 60 at index 1 and 40 at index 3 for 100.
  static ApplyRequest UserRequest(int control, unsigned long weightSum) {
    ApplyRequest request;
    request.control = control;
    request.profile = kUserProfile;
    request.weightSum = weightSum;
    request.points = {{30, 60}, {50, 120}, {65, 240}};
    request.weights = std::vector<unsigned long>(12, 0);
    return request;
  }

  // Declared before registry, so the folder is set when the registry's path is built from it.
  // TearDown's removal takes the registry with it.
  const fs::path folder = TestFolder();
  std::optional<OleObject> controls;
  std::optional<FanService> service;
  const FanControlRegistry registry{folder / "registry"};
};

TEST_F(FanProfileApplierTest, UserProfileNeedsWeightsOfOneHundred) {
  const auto curveBefore = UserCurve(kChassisFan1);
  const int activeBefore = Active(kChassisFan1);
  // Sets the Fan-Off flag first, so the refused Apply can be shown to leave it set. An empty
  // string is the success value.
  ASSERT_EQ(registry.WriteFanOffSelected(kChassisFan1, true), "");

  ApplyRequest request = UserRequest(kChassisFan1, 99);
  request.weights[1] = 60;
  request.weights[3] = 39;
  // A sum of 99 is refused. Curve, active profile and flag keep their old values. At 100 the
  // curve, weights and EcMode 1 are stored, and the flag is cleared.
  EXPECT_EQ(Apply(request).outcome, ApplyOutcome::WeightsRefused);
  EXPECT_EQ(UserCurve(kChassisFan1), curveBefore);
  EXPECT_EQ(Active(kChassisFan1), activeBefore);
  EXPECT_TRUE(registry.ReadFanOffSelected(kChassisFan1)) << "a refused Apply writes nothing";

  request.weightSum = 100;
  request.weights[3] = 40;
  const ApplyResult result = Apply(request);
  EXPECT_EQ(result.outcome, ApplyOutcome::Applied);
  EXPECT_EQ(result.appliedProfile, kUserProfile);
  EXPECT_EQ(Active(kChassisFan1), kUserProfile);
  EXPECT_EQ(UserCurve(kChassisFan1), request.points);
  const auto weights = Weights(kChassisFan1);
  EXPECT_EQ(weights[1], 60u);
  EXPECT_EQ(weights[3], 40u);
  EXPECT_EQ(EcMode(kChassisFan1), 1);
  EXPECT_FALSE(registry.ReadFanOffSelected(kChassisFan1));
}

TEST_F(FanProfileApplierTest, FixedProfilesKeepWeightsOfControlsZeroAndOneAndResetTheOthers) {
  // For each control, weights of 70 at index 4 and 30 at index 7 are applied first, then fixed
  // profile 2 with 100 at index 0. Controls 0 and 1 keep the user weights untouched, while the
  // other controls end with exactly the fixed request's weights.
  for (int control : {0, kChassisFan1, kChassisFan2, kAssistantFan1}) {
    ApplyRequest user = UserRequest(control, 100);
    user.weights[4] = 70;
    user.weights[7] = 30;
    ASSERT_EQ(Apply(user).outcome, ApplyOutcome::Applied);

    ApplyRequest fixed;
    fixed.control = control;
    fixed.profile = 2;
    fixed.weightSum = 0;  // never checked for fixed profiles
    fixed.weights = std::vector<unsigned long>(12, 0);
    fixed.weights[0] = 100;  // how the scene links the fixed profiles
    EXPECT_EQ(Apply(fixed).appliedProfile, 2);
    EXPECT_EQ(Active(control), 2);
    EXPECT_EQ(EcMode(control), 0);
    EXPECT_FALSE(FanStop(control));
    const auto weights = Weights(control);
    if (control < 2) {
      EXPECT_EQ(weights[4], 70u) << control;
      EXPECT_EQ(weights[0], 0u) << control;
    } else {
      std::vector<unsigned> expected(weights.size(), 0);
      expected[0] = 100;
      EXPECT_EQ(weights, expected) << control;
    }
  }
}

// Fan-Off runs as the user profile with EcFanStop set and the choice stored in the registry.
// Applying profile 1 next clears both.
TEST_F(FanProfileApplierTest, FanOffRunsAsTheUserProfileWithFanStopAndIsRemembered) {
  ApplyRequest request;
  request.control = kAssistantFan1;
  request.profile = kFanOffProfile;
  request.assistantFan = true;
  request.fanStopSupported = true;
  request.points = FanOffPoints();
  request.weights = std::vector<unsigned long>(12, 0);
  request.weights[0] = 100;
  const ApplyResult result = Apply(request);
  EXPECT_EQ(result.appliedProfile, kUserProfile);
  EXPECT_EQ(Active(kAssistantFan1), kUserProfile);
  EXPECT_TRUE(FanStop(kAssistantFan1));
  EXPECT_TRUE(registry.ReadFanOffSelected(kAssistantFan1));
  // The service keeps the temperatures rising: the repeated last point moves one degree on.
  EXPECT_EQ(UserCurve(kAssistantFan1), (std::vector<CurvePoint>{{40, 102}, {70, 255}, {71, 255}}));

  // The next Apply of any other entry forgets the choice.
  request.profile = 1;
  Apply(request);
  EXPECT_FALSE(registry.ReadFanOffSelected(kAssistantFan1));
  EXPECT_FALSE(FanStop(kAssistantFan1));
}

// For a chassis fan AutoStop writes four points: (first temperature, 0) ahead of the three chart
// points. Without AutoStop the lead point is (0, first duty). The registry keeps the choice either
// way, and EcFanStop stays off.
TEST_F(FanProfileApplierTest, AutoStopGrowsAThreePointCurveToFourWithAStopPoint) {
  ASSERT_EQ(UserCurve(kChassisFan1).size(), 3u);
  ApplyRequest request = UserRequest(kChassisFan1, 100);
  request.weights[1] = 100;
  request.fanStopSupported = true;
  request.autoStop = true;
  Apply(request);
  EXPECT_EQ(UserCurve(kChassisFan1),
            (std::vector<CurvePoint>{{30, 0}, {30, 60}, {50, 120}, {65, 240}}))
      << "the stop point (first temperature, 0) ahead of the chart's points, as applied";
  EXPECT_TRUE(registry.ReadStopSetting(kChassisFan1));
  EXPECT_FALSE(FanStop(kChassisFan1)) << "only assistant fans use the service's switch";

  // Without the stop the four-point curve starts at (0, first duty).
  request.autoStop = false;
  Apply(request);
  EXPECT_EQ(UserCurve(kChassisFan1),
            (std::vector<CurvePoint>{{0, 60}, {30, 60}, {50, 120}, {65, 240}}));
  EXPECT_FALSE(registry.ReadStopSetting(kChassisFan1));
}

// An assistant fan keeps its three points unchanged. The stop goes through EcFanStop and is also
// recorded in the registry.
TEST_F(FanProfileApplierTest, AssistantFansStopThroughTheServiceSwitch) {
  ApplyRequest request = UserRequest(kAssistantFan1, 100);
  request.weights[2] = 100;
  request.assistantFan = true;
  request.fanStopSupported = true;
  request.autoStop = true;
  Apply(request);
  EXPECT_EQ(UserCurve(kAssistantFan1), request.points);
  EXPECT_TRUE(FanStop(kAssistantFan1));
  EXPECT_TRUE(registry.ReadStopSetting(kAssistantFan1));
}

// Control -1 or profile -1 means nothing is selected, and the outcome is NothingToApply.
TEST_F(FanProfileApplierTest, NothingSelectedWritesNothing) {
  ApplyRequest request = UserRequest(-1, 100);
  EXPECT_EQ(Apply(request).outcome, ApplyOutcome::NothingToApply);
  request = UserRequest(kChassisFan1, 100);
  request.profile = -1;
  EXPECT_EQ(Apply(request).outcome, ApplyOutcome::NothingToApply);
}

TEST_F(FanProfileApplierTest, RefusalOfTheServiceIsRaisedNamingTheMember) {
  ApplyRequest request = UserRequest(kChassisFan1, 100);
  request.weights[1] = 100;
  // A speed of 300 is refused by the service. The raised EOleError's text must contain the member
  // name "Speed".
  request.points = {{30, 60}, {50, 120}, {65, 300}};  // a duty the service does not take
  try {
    Apply(request);
    FAIL() << "expected the service to refuse";
  } catch (const platform::EOleError& error) {
    EXPECT_NE(std::string(error.what()).find("Speed"), std::string::npos) << error.what();
  }
}

}  // namespace

// The registry path runs through a regular file and so cannot be written. Apply still reports
// Applied and the fan runs the user profile. The path appears in switchesProblem, and reading the
// stop setting back gives false.
TEST_F(FanProfileApplierTest, SwitchesThatCannotBeSavedAreReportedAfterTheFanRunsTheProfile) {
  // A store below a regular file can never be written.
  { std::ofstream(folder / "blocker") << "not a folder"; }
  const FanControlRegistry unwritable{folder / "blocker" / "registry"};
  ApplyRequest request = UserRequest(kChassisFan1, 100);
  request.weights[1] = 100;
  request.fanStopSupported = true;
  request.autoStop = true;
  const ApplyResult result = FanProfileApplier(*service, unwritable).Apply(request);
  EXPECT_EQ(result.outcome, ApplyOutcome::Applied);
  EXPECT_EQ(Active(kChassisFan1), kUserProfile);
  EXPECT_NE(result.switchesProblem.find("blocker"), std::string::npos)
      << "the problem names the store: " << result.switchesProblem;
  EXPECT_FALSE(unwritable.ReadStopSetting(kChassisFan1));
}
