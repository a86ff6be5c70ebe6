// The service over identities: defaults, changes saved at once, the one-time import.
#include "SettingsStore.h"

#include "core/support/AtomicFile.h"
#include "outside/fancontrol/engine/StateFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace kelvaned {
namespace {

// Each test gets an empty folder named by this process's id, so the state file it reads and writes
// starts absent unless the test writes one first.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        std::filesystem::temp_directory_path() / ("kelvaned-service-" + std::to_string(::getpid()));
    // Clearing first removes whatever an earlier run with the same process id left behind, which
    // would otherwise be read back as stored settings.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Each call builds a fresh store over the same state file, so a second Make stands for a
  // restart. Both controls default to following cpu-pci-00c3/temp1, and the two sources are listed
  // in the order that fixes the weight slots.
  std::unique_ptr<SettingsStore> Make(const std::filesystem::path& legacy = {}) {
    return std::make_unique<SettingsStore>(
        folder_ / "kelvaned.state",
        std::vector<ControlDefaults>{
            {"chip-isa-0290/pwm1", "CPU Fan", 51, "cpu-pci-00c3/temp1"},
            {"chip-isa-0290/pwm2", "Chassis Fan 1", 38, "cpu-pci-00c3/temp1"}},
        std::vector<std::string>{"cpu-pci-00c3/temp1", "chip-isa-0290/temp1"}, legacy);
  }
  std::filesystem::path folder_;
};

TEST_F(SettingsStoreTest, ChangesAreKeptByIdentityAcrossRestarts) {
  auto service = Make();
  EXPECT_EQ(service->Settings("chip-isa-0290/pwm1").activeProfile, fancontrol::kStandardProfile);
  // The points are given out of order; after the restart they read back sorted by temperature, as
  // {30,60}, {45,100}, {60,200}.
  ASSERT_TRUE(service->SaveUserCurve("chip-isa-0290/pwm2", {{60, 200}, {30, 60}, {45, 100}}));
  ASSERT_TRUE(service->ApplyProfile("chip-isa-0290/pwm2", fancontrol::kUserProfile));
  ASSERT_TRUE(service->SaveWeights("chip-isa-0290/pwm2",
                                   {{"cpu-pci-00c3/temp1", 50}, {"chip-isa-0290/temp1", 50}}));
  auto again = Make();
  const ControlSettings settings = again->Settings("chip-isa-0290/pwm2");
  EXPECT_EQ(settings.userCurve, (fancontrol::FanCurve{{30, 60}, {45, 100}, {60, 200}}));
  EXPECT_EQ(settings.activeProfile, fancontrol::kUserProfile);
  // 45 is a curve point, so the duty there is that point's 100 with nothing to interpolate.
  EXPECT_EQ(again->CalculatedDuty("chip-isa-0290/pwm2", 45).Value(), 100);
  // The slots follow the order the sources are given in (the daemon's first-seen order).
  EXPECT_EQ(again->WeightSlots()[0], "cpu-pci-00c3/temp1");
  EXPECT_EQ(again->WeightSlots()[1], "chip-isa-0290/temp1");
  // Only two sources were given, so the third slot reads as an empty string.
  EXPECT_EQ(again->WeightSlots()[2], "");
}

// Each setter listed here makes the control owned; giving it a display name alone leaves it with
// the firmware.
TEST_F(SettingsStoreTest, EverySettingOfHowTheFanRunsHandsTheOutputOverAndANameDoesNot) {
  const std::string cpu = "chip-isa-0290/pwm1";
  using Setter = std::function<core::Status(SettingsStore&)>;
  const std::pair<const char*, Setter> handing[] = {
      {"a profile", [&](SettingsStore& s) { return s.ApplyProfile(cpu, 1); }},
      {"an apply", [&](SettingsStore& s) { return s.ApplyProfile(cpu, 1, {}); }},
      {"a curve",
       [&](SettingsStore& s) {
         return s.SaveUserCurve(cpu, {{30, 60}, {45, 100}, {60, 200}});
       }},
      {"weights",
       [&](SettingsStore& s) {
         return s.SaveWeights(cpu, {{"chip-isa-0290/temp1", 100}});
       }},
      {"an ec mode", [&](SettingsStore& s) { return s.SetEcMode(cpu, 1); }},
      {"the fan stop", [&](SettingsStore& s) { return s.SetEcFanStop(cpu, true); }},
  };
  for (const auto& [what, set] : handing) {
    SCOPED_TRACE(what);
    // Removing the file puts every case back at an unowned start, whatever the previous case
    // saved.
    std::filesystem::remove(folder_ / "kelvaned.state");
    auto service = Make();
    EXPECT_FALSE(service->Settings(cpu).owned);
    ASSERT_TRUE(service->SetDisplayName(cpu, "Tower"));
    // Reading through a new store checks what was saved to the file, not just what this instance
    // holds in memory.
    EXPECT_FALSE(Make()->Settings(cpu).owned);
    ASSERT_TRUE(set(*service));
    EXPECT_TRUE(Make()->Settings(cpu).owned);
    // Released: the firmware's again, across restarts, with every setting kept.
    const ControlSettings before = service->Settings(cpu);
    ASSERT_TRUE(service->Release(cpu));
    ControlSettings released = Make()->Settings(cpu);
    EXPECT_FALSE(released.owned);
    // With owned set back to true, the comparison fails on any other setting that Release changed.
    released.owned = true;
    EXPECT_EQ(released, before);
    // Owning and releasing one control leaves the other one unowned.
    EXPECT_FALSE(service->Settings("chip-isa-0290/pwm2").owned);
  }
  // Releasing a control the store does not know fails.
  EXPECT_FALSE(Make()->Release("chip-isa-0290/pwm9"));
}

TEST_F(SettingsStoreTest, RefusesBadChangesWithAReasonAndKeepsTheOldSettings) {
  auto service = Make();
  // The refused cases are a curve of only two points, a curve point at 200, profile 5, an unknown
  // sensor, a weight of 0, a 300-character name and an unknown control.
  EXPECT_FALSE(service->SaveUserCurve("chip-isa-0290/pwm1", {{30, 60}, {45, 100}}));
  EXPECT_FALSE(service->SaveUserCurve("chip-isa-0290/pwm1", {{30, 60}, {45, 100}, {200, 10}}));
  EXPECT_FALSE(service->ApplyProfile("chip-isa-0290/pwm1", 5));
  EXPECT_FALSE(service->SaveWeights("chip-isa-0290/pwm1", {{"no/temp9", 10}}));
  EXPECT_FALSE(service->SaveWeights("chip-isa-0290/pwm1", {{"cpu-pci-00c3/temp1", 0}}));
  EXPECT_FALSE(service->SetDisplayName("chip-isa-0290/pwm1", std::string(300, 'x')));
  EXPECT_FALSE(service->ApplyProfile("chip-isa-0290/pwm9", 1));
  // No state file exists afterwards, so none of the refused changes was written.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "kelvaned.state"));
}

TEST_F(SettingsStoreTest, AnApplyStoresEveryPartOrNone) {
  auto service = Make();
  const std::string cpu = "chip-isa-0290/pwm1";
  // The curve is again given unsorted, and the weights 40 and 60 go to the two known sources.
  ASSERT_TRUE(service->ApplyProfile(
      cpu, fancontrol::kUserProfile,
      {fancontrol::FanCurve{{60, 200}, {30, 60}, {45, 100}},
       core::fan::SensorWeights{{"cpu-pci-00c3/temp1", 40}, {"chip-isa-0290/temp1", 60}}, 1,
       true}));
  const ControlSettings applied = service->Settings(cpu);
  EXPECT_EQ(applied.userCurve, (fancontrol::FanCurve{{30, 60}, {45, 100}, {60, 200}}));
  EXPECT_EQ(applied.weights.at("chip-isa-0290/temp1"), 60u);
  EXPECT_EQ(applied.activeProfile, fancontrol::kUserProfile);
  EXPECT_EQ(applied.ecMode, 1);
  EXPECT_TRUE(applied.ecFanStop);
  EXPECT_EQ(Make()->Settings(cpu), applied);

  // Parts left out keep what is stored.
  ASSERT_TRUE(service->ApplyProfile(cpu, 1, {}));
  ControlSettings kept = applied;
  kept.activeProfile = 1;
  EXPECT_EQ(service->Settings(cpu), kept);

  // The file is read whole, up to 65536 bytes, so that each refusal below can be checked to leave
  // it byte for byte unchanged.
  const std::string file = core::ReadWholeFile(folder_ / "kelvaned.state", 1 << 16).Value();
  const fancontrol::FanCurve good{{30, 10}, {50, 100}, {70, 255}};
  const core::fan::SensorWeights goodWeights{{"cpu-pci-00c3/temp1", 100}};
  struct Refused {
    const char* why;
    std::size_t profile;
    ProfileChanges changes;
  };
  // Each case has exactly one bad part and the rest good, so the refusal must come from that part,
  // and the good parts must not be stored either.
  const Refused refused[] = {
      {"a curve of two points",
       0,
       {fancontrol::FanCurve{{30, 60}, {45, 100}}, goodWeights, 0, false}},
      {"weights all 0", 0, {good, core::fan::SensorWeights{{"cpu-pci-00c3/temp1", 0}}, 0, false}},
      {"an unknown sensor", 0, {good, core::fan::SensorWeights{{"no/temp9", 50}}, 0, false}},
      {"ec mode 7", 0, {good, goodWeights, 7, false}},
      {"profile 5", 5, {good, goodWeights, 0, false}},
  };
  for (const Refused& apply : refused) {
    SCOPED_TRACE(apply.why);
    EXPECT_FALSE(service->ApplyProfile(cpu, apply.profile, apply.changes));
    EXPECT_EQ(service->Settings(cpu), kept);
    EXPECT_EQ(core::ReadWholeFile(folder_ / "kelvaned.state", 1 << 16).Value(), file);
  }
}

TEST_F(SettingsStoreTest, AStoredControlWithoutCurveOrWeightLinesRunsOnTheDefaults) {
  // This control line has a profile, ec mode and fan stop but no curve or weight lines; profile 4
  // reads back as kUserProfile.
  ASSERT_TRUE(core::WriteFileAtomically(
      folder_ / "kelvaned.state",
      "kelvaned-state 1\ncontrol \"chip-isa-0290/pwm1\" display \"CPU\" profile 4 ecmode 0 "
      "fanstop 0\nend\n"));
  auto service = Make();
  const ControlSettings settings = service->Settings("chip-isa-0290/pwm1");
  EXPECT_EQ(settings.activeProfile, fancontrol::kUserProfile);
  EXPECT_EQ(settings.userCurve, fancontrol::FixedProfileCurve(fancontrol::kStandardProfile));
  // The missing weights fall back to 100 on the control's default source.
  EXPECT_EQ(settings.weights, (core::fan::SensorWeights{{"cpu-pci-00c3/temp1", 100}}));
  // ...and the sensor it follows is kept in the order while it is gone.
  EXPECT_TRUE(service->RefersTo("cpu-pci-00c3/temp1"));
  EXPECT_FALSE(service->RefersTo("chip-isa-0290/temp1"));
}

TEST_F(SettingsStoreTest, AnUnreadableFileIsKeptAsideBeforeTheFirstSave) {
  // The file ends after its header line, so it cannot be read.
  ASSERT_TRUE(core::WriteFileAtomically(folder_ / "kelvaned.state", "kelvaned-state 1\ncut"));
  auto service = Make();
  // The first save keeps the unreadable text under a .refused name instead of simply writing over
  // it.
  ASSERT_TRUE(service->ApplyProfile("chip-isa-0290/pwm1", 1));
  EXPECT_EQ(core::ReadWholeFile(folder_ / "kelvaned.state.refused", 100).Value(),
            "kelvaned-state 1\ncut");
}

TEST_F(SettingsStoreTest, ImportsTheInProcessServiceStateOnceByFanName) {
  fancontrol::ServiceState legacy = fancontrol::DefaultState();
  legacy.controls[0].displayName = "Big CPU fan";
  legacy.controls[0].activeProfile = 3;
  legacy.controls[1].userCurve = {{35, 40}, {55, 140}, {75, 250}};
  legacy.controls[1].activeProfile = 4;
  legacy.controls[1].weights = {};
  // The old file's weights are indexed by slot; slot 0 maps to the first source given to Make and
  // slot 1 to the second.
  legacy.controls[1].weights[0] = 60;
  legacy.controls[1].weights[1] = 40;
  const auto legacyFile = folder_ / "fancontrol.state";
  ASSERT_TRUE(core::WriteFileAtomically(legacyFile, fancontrol::FormatState(legacy)));

  // A second old file where the only change is the first fan's name.
  fancontrol::ServiceState named = fancontrol::DefaultState();
  named.controls[0].displayName = "Only renamed";
  const auto namedFile = folder_ / "named.state";
  ASSERT_TRUE(core::WriteFileAtomically(namedFile, fancontrol::FormatState(named)));
  {
    // A fan the user only named there stays with the firmware here.
    auto renamed = Make(namedFile);
    EXPECT_EQ(renamed->Settings("chip-isa-0290/pwm1").displayName, "Only renamed");
    EXPECT_FALSE(renamed->Settings("chip-isa-0290/pwm1").owned);
    // Removing the new state file lets the next Make import again, because the import runs only
    // once while a state file exists, as the end of this test shows.
    std::filesystem::remove(folder_ / "kelvaned.state");
  }

  auto service = Make(legacyFile);
  EXPECT_EQ(service->Settings("chip-isa-0290/pwm1").displayName, "Big CPU fan");
  // Fans whose running the user changed there are theirs to have driven.
  EXPECT_TRUE(service->Settings("chip-isa-0290/pwm1").owned);
  // The chassis fan counts as owned too, because its curve, profile and weights were changed.
  EXPECT_TRUE(service->Settings("chip-isa-0290/pwm2").owned);
  EXPECT_EQ(service->Settings("chip-isa-0290/pwm1").activeProfile, 3u);
  const ControlSettings chassis = service->Settings("chip-isa-0290/pwm2");
  EXPECT_EQ(chassis.userCurve, legacy.controls[1].userCurve);
  // Slot 0 is the first source given, slot 1 the second.
  EXPECT_EQ(chassis.weights, (std::map<std::string, unsigned>{{"cpu-pci-00c3/temp1", 60},
                                                              {"chip-isa-0290/temp1", 40}}));

  // Once: a later change to the old file is not imported again.
  ASSERT_TRUE(service->ApplyProfile("chip-isa-0290/pwm1", 1));
  legacy.controls[0].activeProfile = 0;
  ASSERT_TRUE(core::WriteFileAtomically(legacyFile, fancontrol::FormatState(legacy)));
  // After a save, the change to the old file is not imported again, so the profile stays at 1
  // rather than 0.
  EXPECT_EQ(Make(legacyFile)->Settings("chip-isa-0290/pwm1").activeProfile, 1u);
}

}  // namespace
}  // namespace kelvaned
