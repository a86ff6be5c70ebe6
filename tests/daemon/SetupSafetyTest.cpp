// The fan setup's thermal stop: which temperatures it watches, and against which limit.
#include "SetupSafety.h"

#include <gtest/gtest.h>

namespace kelvaned {
namespace {

// Checks which temperature readings make TemperatureOverLimit return a message that stops the
// setup. Temperature builds one SensorReading of kind Temperature with an optional high limit.
// Each case in the table passes that single reading and compares only whether a message came back.
// The cases cover a CPU reading with no high (the limit is then 85 degrees), a sensor's own high,
// a high of 0, GPU readings and non-CPU sensors. The test then checks the exact message text and
// shows that a reading without a value never stops.
SensorReading Temperature(std::string identity, std::string label, double value,
                          std::optional<double> high = std::nullopt) {
  SensorReading reading;
  reading.identity = std::move(identity);
  reading.label = std::move(label);
  reading.kind = SensorKind::Temperature;
  reading.value = value;
  reading.high = high;
  return reading;
}

TEST(SetupSafetyTest, ACpuOrGpuTemperatureOverItsLimitStopsTheSetup) {
  struct Case {
    SensorReading sensor;
    bool stops;
  };
  // A high of 0 at 81 degrees does not stop, which matches the 85 degree default rather than a
  // limit of 0. The GPU junction stops at 90 with no high given. The NVMe and board sensors do not
  // stop even when they are far over their own high, so the identity and label decide which
  // readings count at all.
  const std::vector<Case> cases = {
      {Temperature("k10temp-pci-00c3/temp1", "Tctl", 84.9), false},  // no max: 85 degrees
      {Temperature("k10temp-pci-00c3/temp1", "Tctl", 85.5), true},
      {Temperature("nct6798-isa-0290/temp2", "CPUTIN", 81, 80), true},  // its own max
      {Temperature("nct6798-isa-0290/temp2", "CPUTIN", 81, 0), false},  // an unset register
      {Temperature("coretemp-isa-0000/temp1", "Package id 0", 79, 78), true},
      {Temperature("amdgpu-pci-0300/temp2", "junction", 90), true},      // every GPU temperature
      {Temperature("nvme-pci-0100/temp1", "Composite", 95, 84), false},  // not the CPU's
      {Temperature("nct6798-isa-0290/temp1", "SYSTIN", 95, 80), false},  // the board's
  };
  for (const Case& c : cases) {
    auto over = TemperatureOverLimit({c.sensor});
    // Every case sets a value, so dereferencing it only adds the number to the failure message.
    EXPECT_EQ(over.has_value(), c.stops) << c.sensor.identity << " at " << *c.sensor.value;
  }
  auto over = TemperatureOverLimit({Temperature("k10temp-pci-00c3/temp1", "Tctl", 86)});
  ASSERT_TRUE(over);
  // The value and the limit are printed with one decimal and a degree sign: 86 becomes "86.0" and
  // the default limit becomes "85.0".
  EXPECT_EQ(*over,
            "k10temp-pci-00c3/temp1 (Tctl) at 86.0 \u00b0C is over the setup's limit 85.0 \u00b0C");
  SensorReading unread = Temperature("k10temp-pci-00c3/temp1", "Tctl", 0);
  // Temperature always sets a value, so it is reset here to get a reading that was never read.
  unread.value.reset();
  EXPECT_FALSE(TemperatureOverLimit({unread}));
}

}  // namespace
}  // namespace kelvaned
