// The daemon's answer as probe readings, and the chips' sensors in their first-seen order.
#include "DaemonSnapshot.h"
#include "OrderedSource.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <limits>

namespace quillmon {
namespace {

// Marks a value or limit the daemon did not give.
constexpr double kNothing = std::numeric_limits<double>::quiet_NaN();

DaemonSnapshot Snapshot() {
  DaemonSnapshot snapshot;
  // Entries in daemon order, mixing kinds: key, label, kind, value, low and high limit, alarm flag
  // and status. The power entry is read by none of the checks below.
  snapshot.sensors = {
      {"chip/temp1", "CPU", "temperature", 45.26, kNothing, 80, false, 0},
      {"chip/in0", "VCORE", "voltage", 1.2004, 1.1, 1.3, false, 0},
      {"chip/fan1", "CPU Fan", "fan", 0, 200, kNothing, true, 2},
      {"chip/temp2", "A label far longer than thirty-one bytes", "temperature", kNothing, 0, 0,
       false, 1},
      {"chip/fan2", "Chassis Fan 1", "fan", 1200, kNothing, kNothing, false, 3},
      {"chip/in1", "-12V", "voltage", -12.1, kNothing, kNothing, false, 0},
      {"chip/power1", "PPT", "power", 65, kNothing, kNothing, false, 0},
      {"chip/fan3", "Odd", "fan", 700, kNothing, kNothing, false, 9},
  };
  return snapshot;
}

TEST(DaemonReadingsTest, EachKindInTheDaemonsOrderInTheRecordsUnits) {
  const DaemonSnapshot snapshot = Snapshot();
  const auto temperatures = ReadingsOf(snapshot, SensorKind::Temperature);
  ASSERT_EQ(temperatures.size(), 2u);
  EXPECT_EQ(temperatures[0].key, "chip/temp1");
  // Temperatures are kept in tenths of a degree, rounded: 45.26 becomes 453, the high limit 80
  // becomes 800, and a missing low limit becomes 0.
  EXPECT_EQ(temperatures[0].value, 453);
  EXPECT_EQ(temperatures[0].limits, (SensorLimits{0, 800}));
  EXPECT_EQ(temperatures[0].status, ReadingStatus::Ok);
  EXPECT_FALSE(temperatures[0].warning);
  // No value: failed, in its place; the name cut to 31 bytes.
  EXPECT_EQ(temperatures[1].status, ReadingStatus::Failed);
  EXPECT_EQ(temperatures[1].name.size(), 31u);

  const auto voltages = ReadingsOf(snapshot, SensorKind::Voltage);
  ASSERT_EQ(voltages.size(), 2u);
  // Voltages become millivolts: 1.2004 V gives 1200, and limits 1.1 and 1.3 give 1100 and 1300.
  EXPECT_EQ(voltages[0].value, 1200);
  EXPECT_EQ(voltages[0].limits, (SensorLimits{1100, 1300}));
  // The record holds no negative millivolts.
  EXPECT_EQ(voltages[1].status, ReadingStatus::Failed);

  // The daemon's word on a fan; an alarm is a warning as the chip says; a status this library
  // does not know reads as no reading.
  const auto fans = ReadingsOf(snapshot, SensorKind::Fan);
  ASSERT_EQ(fans.size(), 3u);
  // As asserted here, daemon status 2 reads as Stalled, 3 as LostSource with its value kept, and 9
  // as Failed.
  EXPECT_EQ(fans[0].status, ReadingStatus::Stalled);
  EXPECT_TRUE(fans[0].warning);
  EXPECT_EQ(fans[0].limits.low, 200);
  EXPECT_EQ(fans[1].status, ReadingStatus::LostSource);
  EXPECT_EQ(fans[1].value, 1200);
  EXPECT_EQ(fans[2].status, ReadingStatus::Failed);
}

// Readings the test sets, in the order it sets them.
class ListedSource : public SensorSource {
 public:
  std::vector<SensorReading> Read(SensorKind kind) override {
    // Keeps only the given kind, in the order the test set.
    std::vector<SensorReading> readings;
    for (const SensorReading& reading : sensors)
      if (reading.kind == kind) readings.push_back(reading);
    return readings;
  }
  std::vector<SensorReading> sensors;
};

SensorReading Temperature(const char* key, const char* name, std::int32_t value) {
  SensorReading reading;
  reading.kind = SensorKind::Temperature;
  reading.key = key;
  reading.name = name;
  reading.value = value;
  return reading;
}

TEST(DaemonReadingsTest, ChipsFoundInAnotherOrderKeepTheirFirstSeenPlaces) {
  outside_test::TemporaryFolder folder;
  const auto orderFile = folder / "quillmon.order";
  {
    auto chips = std::make_unique<ListedSource>();
    // The first source sees cpu before sio, and the order file holds them by the time this block
    // ends.
    chips->sensors = {Temperature("cpu/temp1", "Tctl", 450), Temperature("sio/temp1", "SYS", 330)};
    OrderedSource first(std::move(chips), orderFile);
    EXPECT_EQ(first.Read(SensorKind::Temperature).size(), 2u);
  }
  auto chips = std::make_unique<ListedSource>();
  chips->sensors = {Temperature("nvme/temp1", "Composite", 400),
                    Temperature("cpu/temp1", "Tctl", 460)};
  OrderedSource second(std::move(chips), orderFile);
  // cpu keeps its first place with the new value, sio keeps its place as Failed under its last
  // name, and the newly seen nvme goes after both.
  const auto readings = second.Read(SensorKind::Temperature);
  ASSERT_EQ(readings.size(), 3u);
  EXPECT_EQ(readings[0].key, "cpu/temp1");
  EXPECT_EQ(readings[0].value, 460);
  EXPECT_EQ(readings[1].key, "sio/temp1");
  EXPECT_EQ(readings[1].name, "SYS");
  EXPECT_EQ(readings[1].status, ReadingStatus::Failed);
  EXPECT_EQ(readings[2].key, "nvme/temp1");
  // No fans were ever read, so the order adds none.
  EXPECT_TRUE(second.Read(SensorKind::Fan).empty());
}

}  // namespace
}  // namespace quillmon
