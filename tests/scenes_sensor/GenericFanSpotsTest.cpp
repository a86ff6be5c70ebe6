// The generic board's fan spots from the fan service's controls: which fan gets which header, and
// where the fan control scene finds it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/support/TextConversion.h"
#include "scenes/sensor/GenericFanSpots.h"

namespace {

using sensorroles::SensorRole;

// Passes the one name twice and then the group, so each control in these tests differs only by its
// name and group.
FanControlNames Control(const char16_t* name, int group) { return {name, name, group}; }

// Five controls go in and four spots come out: the CPU fan on the socket, then chassis controls 1,
// 2 and 4 on headers 1, 2 and 3. The assistant fan at control 3 is skipped, and the chassis fan
// after it still takes the next header.
TEST(GenericFanSpots, CpuFanOnTheSocketChassisFansOnTheirHeadersInServiceOrder) {
  const std::vector<FanControlNames> controls = {
      Control(u"CPU Fan", kCpuFanGroup), Control(u"Chassis Fan 1", kChassisFanGroup),
      Control(u"Chassis Fan 2", kChassisFanGroup), Control(u"Assistant Fan 1", kAssistantFanGroup),
      Control(u"Chassis Fan 3", kChassisFanGroup)};
  const std::vector<GenericFanSpot> spots = GenericFanSpotsFor(controls);
  ASSERT_EQ(spots.size(), 4u) << "the assistant fan has no place on the picture";
  EXPECT_EQ(spots[0].role, SensorRole::CpuFan);
  EXPECT_EQ(spots[0].centre.x, sensorroles::GenericBoardSpot(SensorRole::CpuFan).x);
  EXPECT_EQ(spots[0].fanGroup, kCpuFanGroup);
  // fanListIndex counts within the fan's own group, not across all controls, so the only CPU fan
  // is 0.
  EXPECT_EQ(spots[0].fanListIndex, 0);
  // These are control indices. Control 3 is the assistant fan, so the third chassis spot points at
  // control 4.
  const std::vector<int> chassisControls = {1, 2, 4};
  for (int n = 1; n <= 3; ++n) {
    // Spot 0 is the CPU fan, so chassis fan n sits at spots[n] and at header n.
    const GenericFanSpot& spot = spots[static_cast<std::size_t>(n)];
    EXPECT_EQ(spot.role, SensorRole::ChassisFan) << n;
    EXPECT_EQ(spot.control, chassisControls[static_cast<std::size_t>(n - 1)]) << n;
    EXPECT_EQ(spot.centre.x, sensorroles::GenericChassisFanHeader(n).x) << n;
    EXPECT_EQ(spot.centre.y, sensorroles::GenericChassisFanHeader(n).y) << n;
    EXPECT_EQ(spot.fanGroup, kChassisFanGroup) << n;
    // Chassis fans number 0, 1 and 2 in their group even though their controls are 1, 2 and 4.
    EXPECT_EQ(spot.fanListIndex, n - 1) << n;
  }
}

// Controls are CPU_FAN (0), CPU_OPT (1) and GPU fan (2), then one more chassis fan than there are
// headers, then W_PUMP+ last. The second CPU-group fan, the GPU fan and the extra chassis fan are
// all dropped. That leaves one spot for the CPU, one for each header and one for the pump.
TEST(GenericFanSpots, ChassisFansBeyondTheHeadersASecondCpuFanAndOtherFansGetNoSpot) {
  std::vector<FanControlNames> controls = {Control(u"CPU_FAN", kCpuFanGroup),
                                           Control(u"CPU_OPT", kCpuFanGroup),
                                           Control(u"GPU fan", kAssistantFanGroup)};
  const int chassisFans = sensorroles::kGenericChassisFanHeaders + 1;
  for (int n = 1; n <= chassisFans; ++n) {
    // Control names are UnicodeString, so the numbered "pwm" names are built in UTF-8 and
    // converted.
    const UnicodeString name = core::Utf8ToUtf16("pwm" + std::to_string(n));
    controls.push_back({name, name, kChassisFanGroup});
  }
  controls.push_back(Control(u"W_PUMP+", kAssistantFanGroup));
  const std::vector<GenericFanSpot> spots = GenericFanSpotsFor(controls);
  ASSERT_EQ(spots.size(), 1u + sensorroles::kGenericChassisFanHeaders + 1u);
  // Only the first CPU-group control, CPU_FAN, gets the socket spot.
  EXPECT_EQ(spots.front().control, 0);
  // Spot 0 is the CPU fan, so index kGenericChassisFanHeaders is the last chassis spot. The
  // chassis fan after it has no header and no spot.
  const GenericFanSpot& lastChassis = spots[sensorroles::kGenericChassisFanHeaders];
  EXPECT_EQ(lastChassis.fanListIndex, sensorroles::kGenericChassisFanHeaders - 1);
  const GenericFanSpot& pump = spots.back();
  EXPECT_EQ(pump.role, SensorRole::Pump);
  EXPECT_EQ(pump.control, static_cast<int>(controls.size()) - 1);
  EXPECT_EQ(pump.fanGroup, kAssistantFanGroup);
  // The pump counts as second in the assistant group because the GPU fan comes before it, even
  // though the GPU fan gets no spot.
  EXPECT_EQ(pump.fanListIndex, 1) << "after the GPU fan in the other fans' list";
  EXPECT_EQ(pump.centre.x, sensorroles::GenericBoardSpot(SensorRole::Pump).x);
}

TEST(GenericFanSpots, NoControlsNoSpots) { EXPECT_TRUE(GenericFanSpotsFor({}).empty()); }

// "pump" matches in either letter case, as does "aio". Other assistant names and the empty string
// name no pump.
TEST(GenericFanSpots, APumpIsNamedByAnyOfItsWords) {
  for (const char16_t* name : {u"Pump", u"AIO_PUMP", u"W_PUMP+", u"aio"})
    EXPECT_TRUE(NamesAPump(name));
  for (const char16_t* name : {u"GPU fan", u"Assistant Fan 1", u""}) EXPECT_FALSE(NamesAPump(name));
}

// Every header lies on the level picture and no two spots of the generic board share a place.
TEST(GenericFanSpots, HeadersAreDistinctAndOnThePicture) {
  // Holds every chassis header and then the pump spot, the spots that share the level picture.
  std::vector<sensorroles::SpotCentre> centres;
  for (int n = 1; n <= sensorroles::kGenericChassisFanHeaders; ++n)
    centres.push_back(sensorroles::GenericChassisFanHeader(n));
  centres.push_back(sensorroles::GenericBoardSpot(SensorRole::Pump));
  for (std::size_t i = 0; i < centres.size(); ++i) {
    // Each check keeps x-22 to x+22 within 0 to 450 and y+11 at most 372. With centres at least 44
    // apart in x, those ranges never overlap.
    EXPECT_GE(centres[i].x - 22, 0);
    EXPECT_LE(centres[i].x + 22, 450);
    EXPECT_LE(centres[i].y + 11, 372);
    // Each pair is compared once, since j starts after i. Spots must differ in x, so two spots
    // stacked at the same x would fail.
    for (std::size_t j = i + 1; j < centres.size(); ++j)
      EXPECT_GE(std::abs(centres[i].x - centres[j].x), 44) << i << " " << j;
  }
}

}  // namespace

namespace {

// The fan setup's placements move fans to the headers the user put them on; the others keep the
// role table's free headers.
TEST(GenericFanSpots, TheUsersPlacementsComeFirst) {
  const std::vector<FanControlNames> controls = {
      Control(u"CPU Fan", kCpuFanGroup), Control(u"Chassis Fan 1", kChassisFanGroup),
      Control(u"Chassis Fan 2", kChassisFanGroup), Control(u"Assistant Fan 1", kAssistantFanGroup)};
  // Placements line up with the controls by index, and nullopt means no placement. Control 1 is
  // put on CHA4, and the assistant fan at control 3 is put on the pump.
  const std::vector<std::optional<FanOnBoard>> placed = {
      std::nullopt, FanOnBoard{fansetup::FanPurpose::Chassis, "CHA4"}, std::nullopt,
      FanOnBoard{fansetup::FanPurpose::Pump, "PUMP"}};
  const std::vector<GenericFanSpot> spots = GenericFanSpotsFor(controls, placed);
  ASSERT_EQ(spots.size(), 4u);
  // Chassis spots come in header order. Unplaced control 2 takes header 1, the first free one, and
  // so comes before control 1 on header 4.
  EXPECT_EQ(spots[1].control, 2) << "the second chassis fan takes the first free header";
  EXPECT_EQ(spots[1].centre.x, sensorroles::GenericChassisFanHeader(1).x);
  EXPECT_EQ(spots[2].control, 1);
  EXPECT_EQ(spots[2].centre.x, sensorroles::GenericChassisFanHeader(4).x);
  // The name "Assistant Fan 1" names no pump, so the placement alone makes this a Pump spot. The
  // fan still keeps its assistant group.
  EXPECT_EQ(spots[3].role, SensorRole::Pump);
  EXPECT_EQ(spots[3].control, 3);
  EXPECT_EQ(spots[3].fanGroup, kAssistantFanGroup);
}

}  // namespace
