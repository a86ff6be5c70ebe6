// The first-seen order of sensors: learnt once, kept across restarts whatever order the sensors
// come in, a gone sensor kept in its place, and a damaged file kept aside without losing the
// sensors.
#include "core/support/SensorOrder.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace {

using core::OrderedSensor;
using core::SensorOrder;
using outside_test::ReadFile;
using outside_test::TemporaryFolder;
using outside_test::WriteFile;

const OrderedSensor kCpu{"k10temp-pci-00c3/temp1", "temperature", "Tctl"};
const OrderedSensor kBoard{"nct6798-isa-0290/temp1", "temperature", "SYSTIN"};
const OrderedSensor kFan{"nct6798-isa-0290/fan2", "fan", "CPU Fan"};
const OrderedSensor kDisk{"nvme-pci-0100/temp1", "temperature", "Composite"};

// Reduces the arranged places to their identities so that a whole order compares in one EXPECT.
std::vector<std::string> Identities(const std::vector<SensorOrder::Placed>& placed) {
  std::vector<std::string> identities;
  for (const auto& place : placed) identities.push_back(place.sensor.identity);
  return identities;
}

TEST(SensorOrderTest, TheFirstSeenOrderIsKeptAcrossRestartsAndAGoneSensorKeepsItsPlace) {
  TemporaryFolder folder;
  const auto file = folder / "sensors.order";
  {
    // The first SensorOrder is scoped so that the second one below reads only what Learn put in
    // the file.
    SensorOrder order(file);
    EXPECT_TRUE(order.Problems().empty());
    ASSERT_TRUE(order.Learn({kCpu, kBoard, kFan}));
  }
  // Kept to prove that the later Learn rewrites the file once it meets a new sensor.
  const std::string written = ReadFile(file);

  // Found in another order, with a new sensor and without the board sensor.
  SensorOrder order(file);
  EXPECT_EQ(order.Entries(), (std::vector<OrderedSensor>{kCpu, kBoard, kFan}));
  const std::vector<OrderedSensor> seen = {kDisk, kFan, kCpu};
  ASSERT_TRUE(order.Learn(seen));
  // Arrange lists the stored order first and appends the new disk sensor last. seenIndex is each
  // present sensor's place in seen, so the CPU at place 0 has 2 and the disk at place 3 has 0,
  // while the missing board sensor keeps place 1 as absent.
  const auto placed = order.Arrange(seen);
  EXPECT_EQ(Identities(placed), (std::vector<std::string>{kCpu.identity, kBoard.identity,
                                                          kFan.identity, kDisk.identity}));
  EXPECT_TRUE(placed[0].present);
  EXPECT_EQ(placed[0].seenIndex, 2u);
  EXPECT_FALSE(placed[1].present);
  EXPECT_EQ(placed[1].sensor.label, "SYSTIN");  // the stored label, to list it by
  EXPECT_EQ(placed[3].seenIndex, 0u);
  EXPECT_NE(ReadFile(file), written);
  EXPECT_NE(ReadFile(file).find("nvme-pci-0100/temp1"), std::string::npos);

  // Nothing new: the file is not written again.
  ::unlink(file.c_str());
  // The file was just removed, so the check that follows would see any write this Learn made.
  ASSERT_TRUE(order.Learn(seen));
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(SensorOrderTest, ADamagedFileIsKeptAsideAndAFreshOrderStartsWithTheSensorsFound) {
  const std::vector<std::pair<const char*, std::string>> damaged = {
      {"cut short", "kelvane-sensor-order 1\nsensor \"a/temp1\" \"temperature\" \"A\"\n"},
      {"no header", "sensor \"a/temp1\" \"temperature\" \"A\"\nend\n"},
      {"a bad line", "kelvane-sensor-order 1\nsensor a/temp1\nend\n"},
      {"a sensor twice",
       "kelvane-sensor-order 1\nsensor \"a\" \"fan\" \"A\"\nsensor \"a\" \"fan\" \"A\"\nend\n"},
      {"an unclosed quote", "kelvane-sensor-order 1\nsensor \"a \"fan\" \"A\"\nend\n"},
  };
  // Each damaged text gets its own folder, so its kept copy is always the first,
  // sensors.order.corrupt.1.
  for (const auto& [why, text] : damaged) {
    SCOPED_TRACE(why);
    TemporaryFolder folder;
    const auto file = folder / "sensors.order";
    WriteFile(file, text);
    SensorOrder order(file);
    ASSERT_EQ(order.Problems().size(), 1u);
    EXPECT_NE(order.Problems()[0].find("damaged"), std::string::npos) << order.Problems()[0];
    EXPECT_TRUE(order.Entries().empty());
    // The damaged bytes are kept unchanged beside the file before a fresh order is started.
    EXPECT_EQ(ReadFile(folder / "sensors.order.corrupt.1"), text);
    const std::vector<OrderedSensor> seen = {kFan, kCpu};
    ASSERT_TRUE(order.Learn(seen));
    EXPECT_EQ(Identities(order.Arrange(seen)),
              (std::vector<std::string>{kFan.identity, kCpu.identity}));
    // A new SensorOrder on the same file reads back the order learnt from seen.
    EXPECT_EQ(SensorOrder(file).Entries(), seen);
  }
}

TEST(SensorOrderTest, AnyLabelSurvivesTheFile) {
  const std::vector<OrderedSensor> entries = {
      {"odd/temp1", "temperature", "quote \" backslash \\ tab \t end"}, {"x/fan1", "fan", ""}};
  // Format and Parse must round-trip a label holding a quote, a backslash and a tab, and also an
  // empty label.
  auto parsed = SensorOrder::Parse(SensorOrder::Format(entries));
  ASSERT_TRUE(parsed) << parsed.Error();
  EXPECT_EQ(parsed.Value(), entries);
}

}  // namespace
