// Where the board picture puts each fan, where its headers are, and which daemon output each
// control of the fan service stands for.
#include <gtest/gtest.h>

#include "core/support/NaturalOrder.h"
#include "scenes/shared/fansetup/BoardHeaders.h"
#include "scenes/shared/fansetup/ControlIdentities.h"
#include "scenes/shared/fansetup/FanPlacement.h"
#include "scenes/shared/fansetup/SetupFindings.h"

namespace {

using fansetup::FanPurpose;

// KindOfHeader reads the kind from the printed name in any letter case. "cpu_opt" is a CPU header,
// while "CPU_PUMP" counts as a pump although it begins like a CPU name. ASST1 and the empty name
// fall to Other.
TEST(BoardHeaders, KindsByTheNamesBoardsPrint) {
  const std::pair<const char*, HeaderKind> cases[] = {
      {"CPU_FAN", HeaderKind::Cpu},   {"cpu_opt", HeaderKind::Cpu},
      {"CHA1", HeaderKind::Chassis},  {"SYS_FAN2", HeaderKind::Chassis},
      {"PUMP", HeaderKind::Pump},     {"AIO_PUMP", HeaderKind::Pump},
      {"CPU_PUMP", HeaderKind::Pump}, {"ASST1", HeaderKind::Other},
      {"", HeaderKind::Other}};
  for (const auto& [name, kind] : cases) EXPECT_EQ(KindOfHeader(name), kind) << name;
}

// HeadersFromStore pairs each space-separated name with the next two values as its x and y. A name
// left without a full pair is dropped, a lone trailing value is ignored, a repeated name is kept
// once, and a blank name list gives no header.
TEST(BoardHeaders, TheStoreGivesOneCentrePerName) {
  struct Case {
    const char* names;
    std::vector<int> values;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"CPU_FAN CHA1", {300, 104, 40, 346}, {"CPU_FAN", "CHA1"}},
      {"CPU_FAN CHA1 CHA2", {300, 104, 40, 346}, {"CPU_FAN", "CHA1"}},  // CHA2 has no centre
      {"CPU_FAN", {300, 104, 40}, {"CPU_FAN"}},                         // an odd value is no point
      {"CHA1 CHA1", {40, 346, 150, 346}, {"CHA1"}},                     // named twice
      {"  ", {1, 2}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (const BoardHeader& header : HeadersFromStore(c.names, c.values))
      names.push_back(header.name);
    EXPECT_EQ(names, c.expected) << c.names;
  }
  // With values 300, 104, 40, 346 the first name takes (300, 104) and the second takes (40, 346).
  const std::vector<BoardHeader> headers = HeadersFromStore("CPU_FAN CHA1", {300, 104, 40, 346});
  EXPECT_EQ(headers[1].centre.X, 40);
  EXPECT_EQ(headers[1].centre.Y, 346);
}

TEST(BoardHeaders, TheGenericBoardHasTheHeadersItPrints) {
  std::vector<std::string> names;
  for (const BoardHeader& header : GenericBoardHeaders()) names.push_back(header.name);
  EXPECT_EQ(names, (std::vector<std::string>{"CPU_FAN", "CHA1", "CHA2", "CHA3", "CHA4", "CHA5",
                                             "CHA6", "PUMP"}));
}

// PlaceOnHeaders returns one place per fan, in fan order. A fan naming a header the board has gets
// it, unless an earlier fan claimed it. Only then do unnamed fans take the first free header of
// their own kind, and an Other fan gets none by the rule.
TEST(FanPlacement, UserPlacementsFirstThenTheRuleOnFreeHeaders) {
  const std::vector<BoardHeader> headers = {{"CPU_FAN", HeaderKind::Cpu, {}},
                                            {"CHA1", HeaderKind::Chassis, {}},
                                            {"CHA2", HeaderKind::Chassis, {}},
                                            {"PUMP", HeaderKind::Pump, {}}};
  using Places = std::vector<std::optional<std::size_t>>;
  struct Case {
    const char* what;
    std::vector<FanOnBoard> fans;
    Places expected;
  };
  // In the fourth case the Other fan names CHA1, index 1, so the chassis fan the rule would seat
  // there takes CHA2, index 2. In the last case CHA5 is absent, so it holds nothing back and the
  // unnamed fan still gets CHA1.
  const Case cases[] = {
      {"by the rule",
       {{FanPurpose::Cpu, ""},
        {FanPurpose::Chassis, ""},
        {FanPurpose::Pump, ""},
        {FanPurpose::Other, ""}},
       {0, 1, 3, std::nullopt}},
      {"a second CPU fan finds no CPU header",
       {{FanPurpose::Cpu, ""}, {FanPurpose::Cpu, ""}},
       {0, std::nullopt}},
      {"more chassis fans than headers",
       {{FanPurpose::Chassis, ""}, {FanPurpose::Chassis, ""}, {FanPurpose::Chassis, ""}},
       {1, 2, std::nullopt}},
      {"the user's header is kept from the rule's fans",
       {{FanPurpose::Chassis, ""}, {FanPurpose::Other, "CHA1"}},
       {2, 1}},
      {"a header two fans claim goes to the first",
       {{FanPurpose::Chassis, "CHA2"}, {FanPurpose::Chassis, "CHA2"}},
       {2, std::nullopt}},
      {"a header the board lacks places nothing",
       {{FanPurpose::Chassis, "CHA5"}, {FanPurpose::Chassis, ""}},
       {std::nullopt, 1}},
  };
  for (const Case& c : cases) {
    Places places;
    for (const HeaderPlace& place : PlaceOnHeaders(c.fans, headers)) places.push_back(place.header);
    EXPECT_EQ(places, c.expected) << c.what;
  }
}

// Each control name takes a daemon output reporting that name. The four fan1 controls share three
// such outputs in natural order of their ids, so the fourth gets an empty identity, as does pump,
// which no output reports.
TEST(ControlIdentities, EachServiceControlFindsTheOutputOfItsName) {
  const std::vector<fansetup::DaemonControl> outputs = {
      {"it87-isa-0a30/pwm1", "fan1", "", true},
      {"nct6798-isa-0290/pwm10", "fan1", "", true},
      {"nct6798-isa-0290/pwm2", "fan1", "", true},
      {"amdgpu-pci-0300/pwm1", "GPU", "", false}};
  EXPECT_EQ(IdentitiesByName({"GPU", "fan1", "fan1", "fan1", "fan1", "pump"}, outputs),
            (std::vector<std::string>{"amdgpu-pci-0300/pwm1", "it87-isa-0a30/pwm1",
                                      "nct6798-isa-0290/pwm2", "nct6798-isa-0290/pwm10", "", ""}));
  // Digit runs compare as numbers, so pwm2 comes before pwm10, where plain text order would put
  // pwm10 first.
  EXPECT_TRUE(core::NaturallyBefore("nct6798-isa-0290/pwm2", "nct6798-isa-0290/pwm10"));
  EXPECT_FALSE(core::NaturallyBefore("pwm10", "pwm2"));
}

}  // namespace

namespace {

// The kind follows the setup state: an untouched setup is not tested, a NotConnected one has no
// fan, and a Connected one counts each tach in its fans list.
TEST(SetupFindings, SaysWhatTheSetupFoundOnAnOutput) {
  fansetup::ControlSetup setup;
  EXPECT_EQ(FindingsOf(setup, {}).kind, SetupFindings::Kind::NotTested);
  setup.state = fansetup::SetupState::NotConnected;
  EXPECT_EQ(FindingsOf(setup, {}).kind, SetupFindings::Kind::NoFan);

  setup.state = fansetup::SetupState::Connected;
  setup.fans = {"nct6798-isa-0290/fan2", "nct6798-isa-0290/fan3"};
  SetupFindings paired = FindingsOf(setup, {});
  EXPECT_EQ(paired.kind, SetupFindings::Kind::Fan);
  EXPECT_EQ(paired.fanCount, 2u) << "two tachs follow one output";
  EXPECT_EQ(paired.highestRpm, 0u) << "not calibrated";

  setup.fans.resize(1);
  setup.maxRpm = 2099.6;
  setup.stopDuty = 22;
  // Points with zero rpm are passed over, so the lowest is 612.4, shown as 612. The highest,
  // 2099.6, rounds to 2100 rather than 2099, and the stop duty of 22 passes through as the
  // percent.
  const SetupFindings calibrated =
      FindingsOf(setup, {{0, 0}, {10, 0}, {30, 612.4}, {60, 1300}, {100, 2099.6}});
  EXPECT_EQ(calibrated.lowestRpm, 612u) << "the standing points say nothing";
  EXPECT_EQ(calibrated.highestRpm, 2100u);
  EXPECT_EQ(calibrated.stopPercent, 22u);
}

}  // namespace
