// Where the user put a fan and what it drives: the checks on a header and a role, the state's
// placement line, and the defaults a control starts from by its role (the user's first).
#include "DaemonState.h"
#include "OutputDriver.h"
#include "Placement.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace kelvaned {
namespace {

using sensorroles::FanRole;
using std::chrono::milliseconds;

// An empty role comes from the header: CHA_FAN2 gives Chassis, AIO_PUMP gives Pump, and a header
// naming no role keeps the current one, while a given role wins over the header. The header is
// trimmed, and an empty header yields no placement even when a role is given, still as a success.
TEST(PlacementTest, AHeaderAndARoleAreCheckedAndAnEmptyRoleIsTakenFromTheHeader) {
  struct Case {
    const char* header;
    const char* role;
    FanRole current;
    std::optional<Placement> placement;
  };
  const Case cases[] = {
      {"CPU_FAN", "cpu", FanRole::Chassis, Placement{"CPU_FAN", FanRole::Cpu}},
      {"  CHA_FAN2 ", "", FanRole::Other, Placement{"CHA_FAN2", FanRole::Chassis}},
      {"AIO_PUMP", "", FanRole::Chassis, Placement{"AIO_PUMP", FanRole::Pump}},
      // A name that says nothing keeps the role the fan has.
      {"FAN3", "", FanRole::Chassis, Placement{"FAN3", FanRole::Chassis}},
      {"FAN3", "pump", FanRole::Chassis, Placement{"FAN3", FanRole::Pump}},
      {"\xc3\x9c"
       "BER_L\xc3\x9c"
       "FTER",
       "other", FanRole::Cpu,
       Placement{"\xc3\x9c"
                 "BER_L\xc3\x9c"
                 "FTER",
                 FanRole::Other}},
      // No header: no placement, the rule's role again.
      {"", "", FanRole::Cpu, std::nullopt},
      {"", "chassis", FanRole::Cpu, std::nullopt},
  };
  for (const Case& c : cases) {
    auto checked = CheckedPlacement(c.header, c.role, c.current);
    ASSERT_TRUE(checked) << c.header << ": " << checked.Error();
    EXPECT_EQ(checked.Value(), c.placement) << c.header;
  }
  // 32 characters fit, in any script.
  std::string wide;
  // This makes 32 two-byte characters, or 64 bytes, so the limit counts characters, not bytes.
  for (int i = 0; i < 32; ++i) wide += "\xc3\xa9";
  EXPECT_TRUE(CheckedPlacement(wide, "other", FanRole::Other));
}

// The role is checked before the header, so an empty header with a bad role still gets the role
// message, and role words are lowercase only, as CPU is refused. Control characters are refused
// outside ASCII too, and a 0xff byte fails the UTF-8 check.
TEST(PlacementTest, BadHeadersAndRolesAreRefusedWithWhatIsWrong) {
  const std::pair<std::pair<std::string, std::string>, const char*> cases[] = {
      {{"CPU_FAN", "fan"}, "the role must be cpu, chassis, pump or other"},
      {{"CPU_FAN", "CPU"}, "the role must be cpu, chassis, pump or other"},
      {{"", "fan"}, "the role must be cpu, chassis, pump or other"},
      {{"   ", "cpu"}, "the header name is blank"},
      {{std::string(33, 'H'), "cpu"}, "the header name is longer than 32 characters"},
      {{"CPU\nFAN", "cpu"}, "the header name holds a control character"},
      {{"CPU\x7f", "cpu"}, "the header name holds a control character"},
      {{"CPU\xc2\x85", "cpu"}, "the header name holds a control character"},
      {{"CPU\xff", "cpu"}, "the header name is not UTF-8 text"},
  };
  for (const auto& [input, message] : cases) {
    auto checked = CheckedPlacement(input.first, input.second, FanRole::Other);
    ASSERT_FALSE(checked) << input.first;
    EXPECT_EQ(checked.Error(), message) << input.first;
  }
}

TEST(PlacementTest, TheStateKeepsPlacementsByIdentityAndSkipsBadLinesByName) {
  DaemonState state;
  state.placements["nct6798-isa-0290/pwm2"] = {"CPU \"main\" FAN", FanRole::Cpu};
  state.placements["nct6798-isa-0290/pwm7"] = {"AIO_PUMP", FanRole::Pump};
  // A round trip through the state text keeps a header with quotes in it and skips nothing.
  auto again = ParseDaemonState(FormatDaemonState(state));
  ASSERT_TRUE(again) << again.Error();
  EXPECT_TRUE(again.Value().skipped.empty());
  EXPECT_EQ(again.Value().state, state);

  auto parsed = ParseDaemonState(
      "kelvaned-state 1\n"
      "placement \"a/pwm1\" header \"CPU_FAN\" role cpu\n"
      "placement \"a/pwm2\" header \"CHA_FAN1\" role fan\n"
      "placement \"a/pwm3\" header \"" +
      std::string(40, 'x') +
      "\" role chassis\n"
      "placement \"a/pwm4\" header CHA_FAN2 role chassis\n"
      "placement \"a/pwm5\" header \"\" role other\n"
      "end\n");
  ASSERT_TRUE(parsed) << parsed.Error();
  const std::vector<std::string>& skipped = parsed.Value().skipped;
  ASSERT_EQ(skipped.size(), 4u);
  EXPECT_EQ(skipped[0], "line 3: the role must be cpu, chassis, pump or other");
  EXPECT_EQ(skipped[1], "line 4: the header name is longer than 32 characters");
  EXPECT_EQ(skipped[2].rfind("line 5: expected: placement", 0), 0u) << skipped[2];
  EXPECT_EQ(skipped[3], "line 6: the header name is blank");
  EXPECT_EQ(parsed.Value().state.placements,
            (std::map<std::string, Placement>{{"a/pwm1", {"CPU_FAN", FanRole::Cpu}}}));
}

// A board chip output nobody labelled, a GPU's own fan, the CPU's and the GPU's temperatures.
class TwoFanBoard final : public Backend {
 public:
  // Output returns null for every identity, so a driver over this board never gets an output to
  // write.
  TwoFanBoard() {
    sensors_.push_back(Temperature("k10temp-pci-00c3/temp1", "Tctl"));
    sensors_.push_back(Temperature("amdgpu-pci-0300/temp1", "edge"));
    outputs_.push_back({kBoardFan, "fan2", ""});
    outputs_.push_back({kGpuFan, "pwm1", ""});
  }

  static constexpr const char* kBoardFan = "nct6798-isa-0290/pwm2";
  static constexpr const char* kGpuFan = "amdgpu-pci-0300/pwm1";

  const char* Name() const override { return "memory"; }
  void Refresh(milliseconds) override {}
  const std::vector<SensorReading>& Sensors() const override { return sensors_; }
  const std::vector<OutputDescription>& Outputs() const override { return outputs_; }
  PwmOutput* Output(const std::string&) override { return nullptr; }

 private:
  // Each reading sits at 40 degrees and has no critical limit set.
  static SensorReading Temperature(const char* identity, const char* label) {
    SensorReading reading;
    reading.identity = identity;
    reading.label = label;
    reading.kind = SensorKind::Temperature;
    reading.value = 40;
    return reading;
  }
  std::vector<SensorReading> sensors_;
  std::vector<OutputDescription> outputs_;
};

// The role decides the default source and the minimal duty; the configuration's minimal duty
// still wins.
TEST(PlacementTest, TheUsersRoleDecidesWhatAControlStartsFrom) {
  TwoFanBoard board;
  DaemonOptions options;
  // Indexes the defaults by identity, and operator[] on an identity absent from them would give a
  // default-constructed entry.
  auto byIdentity = [&](const std::map<std::string, Placement>& placements) {
    std::map<std::string, ControlDefaults> controls;
    for (const ControlDefaults& control : DefaultsFor(board, options, placements))
      controls[control.identity] = control;
    return controls;
  };
  // From the rules alone, the unlabelled board fan gets a minimal duty of 38 and follows the CPU's
  // sensor, while the GPU's fan follows the GPU's own temperature.
  auto rules = byIdentity({});
  EXPECT_EQ(rules[TwoFanBoard::kBoardFan].minimalDuty, 38);
  EXPECT_EQ(rules[TwoFanBoard::kBoardFan].defaultSource, "k10temp-pci-00c3/temp1");
  EXPECT_EQ(rules[TwoFanBoard::kGpuFan].defaultSource, "amdgpu-pci-0300/temp1");

  auto placed = byIdentity({{TwoFanBoard::kBoardFan, {"CPU_FAN", FanRole::Cpu}},
                            {TwoFanBoard::kGpuFan, {"CHA_FAN3", FanRole::Chassis}}});
  // Placed as Cpu, the board fan's minimum becomes 51, and placed as Pump, below, it becomes 128.
  EXPECT_EQ(placed[TwoFanBoard::kBoardFan].minimalDuty, 51);
  // A fan the user put on a board header cools the board: it follows the CPU.
  EXPECT_EQ(placed[TwoFanBoard::kGpuFan].defaultSource, "k10temp-pci-00c3/temp1");
  EXPECT_EQ(byIdentity({{TwoFanBoard::kBoardFan, {"PUMP", FanRole::Pump}}})[TwoFanBoard::kBoardFan]
                .minimalDuty,
            128);

  // A configured minimal duty of 20 beats the pump's 128.
  options.minimalDuty[TwoFanBoard::kBoardFan] = 20;
  EXPECT_EQ(byIdentity({{TwoFanBoard::kBoardFan, {"PUMP", FanRole::Pump}}})[TwoFanBoard::kBoardFan]
                .minimalDuty,
            20);
}

TEST(PlacementTest, APlacementTakesEffectAtOnceAndHoldsAfterARestart) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kelvaned-placement-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  DaemonOptions options;
  // Both drivers share this folder as their state and run directory, so the second one reads the
  // placement the first one saved.
  options.stateDir = options.runDir = folder;
  {
    // The other options keep their defaults, and the board hands out no outputs, so nothing is
    // written to hardware.
    OutputDriver driver(options, std::make_unique<TwoFanBoard>());
    EXPECT_EQ(driver.RoleOf(TwoFanBoard::kBoardFan).role, FanRole::Chassis);
    EXPECT_EQ(driver.RoleOf(TwoFanBoard::kBoardFan).source, RoleSource::Rule);
    ASSERT_TRUE(
        driver.Service().SetPlacement(TwoFanBoard::kBoardFan, Placement{"CPU_FAN", FanRole::Cpu}));
    // The test calls ApplyRoles after SetPlacement and before reading the role and minimal duty
    // back.
    driver.ApplyRoles();
    EXPECT_EQ(driver.RoleOf(TwoFanBoard::kBoardFan).role, FanRole::Cpu);
    EXPECT_EQ(driver.Service().Find(TwoFanBoard::kBoardFan)->minimalDuty, 51);
    // An identity that is not on the board is refused, even for clearing.
    EXPECT_FALSE(driver.Service().SetPlacement("nct6798-isa-0290/pwm9", std::nullopt));
  }
  {
    OutputDriver driver(options, std::make_unique<TwoFanBoard>());
    EXPECT_EQ(driver.RoleOf(TwoFanBoard::kBoardFan).role, FanRole::Cpu);
    // Read back from the saved state, the placement now reports User as its role's source.
    EXPECT_EQ(driver.RoleOf(TwoFanBoard::kBoardFan).source, RoleSource::User);
    EXPECT_EQ(driver.Service().Find(TwoFanBoard::kBoardFan)->minimalDuty, 51);
    EXPECT_EQ(driver.Service().PlacementOf(TwoFanBoard::kBoardFan)->header, "CPU_FAN");
    // Cleared: the rule's role and defaults again.
    ASSERT_TRUE(driver.Service().SetPlacement(TwoFanBoard::kBoardFan, std::nullopt));
    driver.ApplyRoles();
    EXPECT_EQ(driver.RoleOf(TwoFanBoard::kBoardFan).source, RoleSource::Rule);
    // Clearing the placement drops the minimal duty back to the rule's 38.
    EXPECT_EQ(driver.Service().Find(TwoFanBoard::kBoardFan)->minimalDuty, 38);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kelvaned
