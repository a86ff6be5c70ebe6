// The service library as the program reaches it: by ProgID and member names.
#include "platform/Automation.h"
#include "platform/ProgramFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using core::Variant;
using platform::EOleError;
using platform::OleObject;

class FanControlServiceTest : public ::testing::Test {
 protected:
  // The environment is set here, before any service object exists, so every test starts on its own
  // empty state folder and registry with the in-process service.
  void SetUp() override {
    folder = fs::temp_directory_path() / ("kelvane-fancontrol-service-" + std::to_string(getpid()));
    fs::create_directories(folder);
    setenv("KELVANE_STATE_DIR", folder.c_str(), 1);
    setenv("KELVANE_FAN_SERVICE", "local", 1);  // the in-process service, not the daemon
    setenv("KELVANE_REGISTRY", (folder / "registry").c_str(), 1);
    // KELVANE_BIN_DIR comes from the build, and the program folder is pointed there.
    platform::SetProgramFolder(KELVANE_BIN_DIR);
  }
  void TearDown() override { fs::remove_all(folder); }

  // A fresh manager's controls, as a newly started program sees them.
  static OleObject Controls() {
    // Each call creates a new manager. Reading through it after a save shows what a restarted
    // program would load, not what earlier objects hold.
    return platform::CreateOleObject(u"NorvikFanControlService.FanControlManager")
        .GetObject("Controls");
  }

  // Returns the EOleError message that call throws, or "no error" if it returns; other exception
  // types pass through.
  static std::string ErrorOf(const std::function<void()>& call) {
    try {
      call();
    } catch (const EOleError& error) {
      return error.what();
    }
    return "no error";
  }

  fs::path folder;
};

TEST_F(FanControlServiceTest, ObjectModelAnswersEveryMember) {
  OleObject manager = platform::CreateOleObject(u"NorvikFanControlService.FanControlManager");
  EXPECT_EQ(manager.Get("ConstraintType").ToInt(), 1);
  OleObject controls = manager.GetObject("Controls");
  const char16_t* names[] = {u"CPU Fan",        u"Chassis Fan 1", u"Chassis Fan 2",
                             u"Chassis Fan 3",  u"Chassis Fan 4", u"Assistant Fan 1",
                             u"Assistant Fan 2"};
  // By default, each of the seven controls has a display name equal to its name, startup profile
  // 2, and 12 thermal weights.
  ASSERT_EQ(controls.Get("Count").ToInt(), 7);
  for (int i = 0; i < 7; ++i) {
    OleObject control = controls.GetObject("Item", {i});
    EXPECT_EQ(control.Get("Name").ToString(), names[i]);
    EXPECT_EQ(control.Get("DisplayName").ToString(), names[i]);
    int minimalDuty = control.Get("MinimalDuty").ToInt();
    EXPECT_TRUE(minimalDuty >= 0 && minimalDuty <= 255);
    EXPECT_EQ(control.Get("StartupProfileIndex").ToInt(), 2);
    EXPECT_EQ(control.GetObject("ThermalWeights").Get("Count").ToInt(), 12);
  }
  OleObject profiles = controls.GetObject("Item", {0}).GetObject("Profiles");
  const char16_t* keys[] = {u"ProfileFullSpeed", u"ProfileSilent", u"ProfileStandard",
                            u"ProfilePerformance", u"ProfileUser"};
  ASSERT_EQ(profiles.Get("Count").ToInt(), 5);
  // Five profiles, named in this key order; every curve has 3 or 4 points with strictly rising
  // temperatures.
  for (int p = 0; p < 5; ++p) {
    OleObject profile = profiles.GetObject("Item", {p});
    EXPECT_EQ(profile.Get("Name").ToString(), keys[p]);
    OleObject curve = profile.GetObject("FanCurve");
    int count = curve.Get("Count").ToInt();
    EXPECT_TRUE(count == 3 || count == 4);
    int previous = -1;
    for (int k = 0; k < count; ++k) {
      int temperature = curve.GetObject("Item", {k}).Get("Temperature").ToInt();
      EXPECT_GT(temperature, previous);
      previous = temperature;
    }
  }
}

TEST_F(FanControlServiceTest, CalculatedDutyFollowsTheActiveProfile) {
  OleObject control = Controls().GetObject("Item", {5});
  OleObject curve = control.GetObject("Profiles").GetObject("Item", {4}).GetObject("FanCurve");
  // Control 5's user curve (profile 4) is set to these three points, saved and applied.
  const int points[][2] = {{40, 100}, {60, 200}, {80, 250}};
  for (unsigned k = 0; k < 3; ++k) {
    curve.GetObject("Item", {k}).Put("Temperature", points[k][0]);
    curve.GetObject("Item", {k}).Put("Speed", points[k][1]);
  }
  control.GetObject("Profiles").Call("SaveUserProfile", {curve.AsVariant()});
  control.Call("ApplyIndex", {4});
  // Between points the duty is linear. At 50, halfway from 40 to 60, it is 100 + (200 - 100) / 2 =
  // 150, and at 70 it is 225. Past the last point, 90 gives that point's 250.
  EXPECT_EQ(control.Get("CalculatedDuty", {50}).ToInt(), 150);
  EXPECT_EQ(control.Get("CalculatedDuty", {70}).ToInt(), 225);
  EXPECT_EQ(control.Get("CalculatedDuty", {90}).ToInt(), 250);
  const int minimalDuty = control.Get("MinimalDuty").ToInt();
  // Below the first point the curve's first speed holds, raised to the control's minimal duty when
  // that is higher.
  EXPECT_EQ(control.Get("CalculatedDuty", {20}).ToInt(), std::max(100, minimalDuty));
  // With EcFanStop on, a temperature below the first point gives 0, while the first point itself
  // still gives its 100.
  control.Put("EcFanStop", true);
  EXPECT_EQ(control.Get("CalculatedDuty", {20}).ToInt(), 0);
  EXPECT_EQ(control.Get("CalculatedDuty", {40}).ToInt(), 100);
  // A fixed profile ignores the user curve.
  control.Put("EcFanStop", false);
  // Profile 0 gives 255 at any temperature, whatever the user curve holds.
  control.Call("ApplyIndex", {0});
  EXPECT_EQ(control.Get("CalculatedDuty", {50}).ToInt(), 255);
}

TEST_F(FanControlServiceTest, NormalizeFanCurveAndAddPointEditTheCurveObject) {
  OleObject control = Controls().GetObject("Item", {0});
  OleObject curve = control.GetObject("Profiles").GetObject("Item", {4}).GetObject("FanCurve");
  // Control 0's user curve starts with three points, and AddPoint appends (20, 0). A fifth point
  // is refused with "at most 4 points".
  ASSERT_EQ(curve.Get("Count").ToInt(), 3);
  curve.Call("AddPoint", {20, 0});
  EXPECT_NE(ErrorOf([&] {
              curve.Call("AddPoint", {90, 255});
            }).find("at most 4 points"),
            std::string::npos);
  // NormalizeFanCurve rewrites the curve object it is given; for this input the four points must
  // come out as below.
  control.Call("NormalizeFanCurve", {curve.AsVariant()});
  std::vector<std::pair<int, int>> normalized;
  for (int k = 0; k < 4; ++k) {
    OleObject point = curve.GetObject("Item", {k});
    normalized.emplace_back(point.Get("Temperature").ToInt(), point.Get("Speed").ToInt());
  }
  EXPECT_EQ(normalized,
            (std::vector<std::pair<int, int>>{{20, 0}, {40, 102}, {60, 153}, {75, 230}}));
  // The service's copy is untouched until the curve is saved.
  EXPECT_EQ(control.GetObject("Profiles")
                .GetObject("Item", {4})
                .GetObject("FanCurve")
                .Get("Count")
                .ToInt(),
            3);
}

// A chassis fan's Fan Stop curve: a stop point (first temperature, 0) ahead of the three chart
// points. Normalising it again and again keeps it as saved, and the fan stops below the first
// point although the control's own fan-stop switch is off.
TEST_F(FanControlServiceTest, StopPointCurveKeepsItsShapeAndStopsTheFan) {
  // Control 1 has its fan-stop switch off and a nonzero minimal duty, so any duty of 0 later can
  // only come from the curve's stop point.
  OleObject control = Controls().GetObject("Item", {1});
  ASSERT_FALSE(control.Get("EcFanStop").ToBool());
  const int minimalDuty = control.Get("MinimalDuty").ToInt();
  ASSERT_GT(minimalDuty, 0);
  const std::vector<std::pair<int, int>> applied{{40, 0}, {40, 90}, {55, 150}, {70, 230}};
  // Each round uses fresh managers. It adds a fourth point only while the curve has three, writes
  // the applied points, normalises and saves. It then reads the curve back through yet another
  // manager, and the curve must match exactly.
  for (int round = 0; round < 3; ++round) {
    OleObject profiles = Controls().GetObject("Item", {1}).GetObject("Profiles");
    OleObject curve = profiles.GetObject("Item", {4}).GetObject("FanCurve");
    if (curve.Get("Count").ToInt() == 3) curve.Call("AddPoint", {0, 0});
    for (unsigned k = 0; k < applied.size(); ++k) {
      curve.GetObject("Item", {k}).Put("Temperature", applied[k].first);
      curve.GetObject("Item", {k}).Put("Speed", applied[k].second);
    }
    control.Call("NormalizeFanCurve", {curve.AsVariant()});
    profiles.Call("SaveUserProfile", {curve.AsVariant()});

    OleObject stored = Controls()
                           .GetObject("Item", {1})
                           .GetObject("Profiles")
                           .GetObject("Item", {4})
                           .GetObject("FanCurve");
    std::vector<std::pair<int, int>> points;
    for (int k = 0; k < stored.Get("Count").ToInt(); ++k) {
      OleObject point = stored.GetObject("Item", {k});
      points.emplace_back(point.Get("Temperature").ToInt(), point.Get("Speed").ToInt());
    }
    EXPECT_EQ(points, applied) << "round " << round;
  }
  // Below 40 the stop point gives 0, even though MinimalDuty is above 0; from 40 up the chart
  // points apply.
  control.Call("ApplyIndex", {4});
  EXPECT_EQ(control.Get("CalculatedDuty", {20}).ToInt(), 0);
  EXPECT_EQ(control.Get("CalculatedDuty", {39}).ToInt(), 0);
  EXPECT_EQ(control.Get("CalculatedDuty", {40}).ToInt(), 90);
  EXPECT_EQ(control.Get("CalculatedDuty", {70}).ToInt(), 230);
  // A curve that runs the fan everywhere is still lifted to the minimal duty.
  control.Call("ApplyIndex", {1});
  EXPECT_GE(control.Get("CalculatedDuty", {0}).ToInt(), minimalDuty);
}

TEST_F(FanControlServiceTest, SavedSettingsSurviveARestart) {
  {
    OleObject control = Controls().GetObject("Item", {2});
    control.Put("DisplayName", u"Rear exhaust");
    OleObject profiles = control.GetObject("Profiles");
    OleObject curve = profiles.GetObject("Item", {4}).GetObject("FanCurve");
    curve.Call("AddPoint", {85u, 255u});
    curve.GetObject("Item", {0u}).Put("Speed", 60u);
    profiles.Call("SaveUserProfile", {curve.AsVariant()});
    OleObject weights = control.GetObject("ThermalWeights");
    // Only weights 0 and 11 are set; weight 1 must read 0 after the restart.
    weights.Put("Item", {0}, 30u);
    weights.Put("Item", {11}, 70u);
    weights.Call("Save");
    control.Put("EcMode", 1);
    // The profile applied last becomes the startup profile seen after the restart.
    control.Call("ApplyIndex", {4});
  }
  OleObject control = Controls().GetObject("Item", {2});
  EXPECT_EQ(control.Get("DisplayName").ToString(), u"Rear exhaust");
  EXPECT_EQ(control.Get("StartupProfileIndex").ToInt(), 4);
  EXPECT_EQ(control.Get("EcMode").ToInt(), 1);
  OleObject curve = control.GetObject("Profiles").GetObject("Item", {4}).GetObject("FanCurve");
  ASSERT_EQ(curve.Get("Count").ToInt(), 4);
  EXPECT_EQ(curve.GetObject("Item", {0}).Get("Speed").ToInt(), 60);
  EXPECT_EQ(curve.GetObject("Item", {3}).Get("Temperature").ToInt(), 85);
  OleObject weights = control.GetObject("ThermalWeights");
  EXPECT_EQ(weights.Get("Item", {0}).ToInt(), 30);
  EXPECT_EQ(weights.Get("Item", {1}).ToInt(), 0);
  EXPECT_EQ(weights.Get("Item", {11}).ToInt(), 70);
  // Other controls keep their defaults.
  EXPECT_EQ(Controls().GetObject("Item", {1}).Get("StartupProfileIndex").ToInt(), 2);
}

TEST_F(FanControlServiceTest, GarbageStateFileStartsFromDefaultsAndIsKept) {
  // The first Controls() call loads this file. It warns with the file name and line, falls back to
  // the defaults, and leaves the file unchanged because nothing is saved.
  const std::string garbage = "not a state file\n\x01\x02";
  { std::ofstream(folder / "fancontrol.state") << garbage; }
  testing::internal::CaptureStderr();
  OleObject control = Controls().GetObject("Item", {0});
  EXPECT_EQ(control.Get("DisplayName").ToString(), u"CPU Fan");
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("fancontrol.state: line 1: not a fan control state file"), std::string::npos)
      << said;
  std::ifstream in(folder / "fancontrol.state");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
}

TEST_F(FanControlServiceTest, BadCallsAreRefusedWithObjectMemberAndCause) {
  OleObject controls = Controls();
  OleObject control = controls.GetObject("Item", {0});
  OleObject profiles = control.GetObject("Profiles");
  // Each message names the object path down to the member, with any arguments shown, and then the
  // cause.
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[&] { controls.Get("Item", {7}); },
       "FanControlManager.Controls.Item(7): index out of range (0..6)"},
      {[&] { control.Get("Speed"); },
       "FanControlManager.Controls.Item(0).Speed: no member \"Speed\""},
      {[&] { control.Put("Name", u"x"); },
       "FanControlManager.Controls.Item(0).Name: Name cannot be written"},
      {[&] { control.Get("CalculatedDuty"); },
       "FanControlManager.Controls.Item(0).CalculatedDuty: expects 1 argument(s), got 0"},
      {[&] { control.Get("CalculatedDuty", {u"hot"}); },
       "FanControlManager.Controls.Item(0).CalculatedDuty(\"hot\"): string \"hot\" cannot be "
       "converted to integer: "
       "not a number"},
      {[&] { control.Call("ApplyIndex", {5}); },
       "FanControlManager.Controls.Item(0).ApplyIndex(5): index out of range (0..4)"},
      {[&] { control.Put("EcMode", 3); },
       "FanControlManager.Controls.Item(0).EcMode: mode 3 is neither 0 nor 1"},
      {[&] { profiles.Call("SaveUserProfile", {control.AsVariant()}); },
       "FanControlManager.Controls.Item(0).Profiles.SaveUserProfile((object)): the argument is not "
       "a fan curve of "
       "this service"},
      {[&] { control.Call("NormalizeFanCurve", {1}); },
       "FanControlManager.Controls.Item(0).NormalizeFanCurve(1): integer 1 cannot be converted to "
       "object"},
      {[&] { control.GetObject("ThermalWeights").Put("Item", {0}, 101); },
       "FanControlManager.Controls.Item(0).ThermalWeights.Item(0): weight 101 out of range "
       "(0..100)"},
      {[&] {
         profiles.GetObject("Item", {4})
             .GetObject("FanCurve")
             .GetObject("Item", {0})
             .Put("Speed", -1);
       },
       "FanControlManager.Controls.Item(0).Profiles.Item(4).FanCurve.Item(0).Speed: speed -1 out "
       "of range (0..255)"},
  };
  for (const auto& [call, message] : cases) EXPECT_EQ(ErrorOf(call), message);
  // No refused call may create the state file.
  EXPECT_FALSE(fs::exists(folder / "fancontrol.state"));
}

}  // namespace
