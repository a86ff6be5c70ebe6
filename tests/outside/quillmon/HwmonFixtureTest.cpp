// The hardware monitor library's libsensors source on the shared fake machines, each in its own
// private mount namespace: every sensor of the chips is there, in their order.
#include "HwmonFixtures.h"

#include "SensorsSource.h"

#include <gtest/gtest.h>

#include <map>

namespace quillmon {
namespace {

using kelvane::fixtures::FindFixture;
using kelvane::fixtures::HwmonFixture;

std::map<SensorKind, std::vector<SensorReading>> ReadFixture(const std::string& name) {
  std::map<SensorKind, std::vector<SensorReading>> readings;
  std::optional<HwmonFixture> fixture = FindFixture(name);
  EXPECT_TRUE(fixture) << name;
  if (!fixture) return readings;
  kelvane::fixtures::LayOut(*fixture);
  std::unique_ptr<SensorsSource> source = SensorsSource::Open();
  if (!source) return readings;
  for (SensorKind kind : kAllKinds) readings[kind] = source->Read(kind);
  return readings;
}

struct FixtureCounts {
  const char* fixture;
  std::size_t voltages, temperatures, fans;
};

void PrintTo(const FixtureCounts& counts, std::ostream* out) { *out << counts.fixture; }

class FixtureCountTest : public ::testing::TestWithParam<FixtureCounts> {};

TEST_P(FixtureCountTest, EverySensorOfTheChipsIsRead) {
  if (auto reason = kelvaned::testing::EnterPrivateSysClass()) GTEST_SKIP() << *reason;
  const FixtureCounts& expected = GetParam();
  auto readings = ReadFixture(expected.fixture);
  EXPECT_EQ(readings[SensorKind::Voltage].size(), expected.voltages);
  EXPECT_EQ(readings[SensorKind::Temperature].size(), expected.temperatures);
  EXPECT_EQ(readings[SensorKind::Fan].size(), expected.fans);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureCountTest,
                         ::testing::Values(FixtureCounts{"amd-desktop", 8, 13, 8},
                                           FixtureCounts{"intel-44", 18, 44, 7},
                                           FixtureCounts{"no-chips", 0, 0, 0}),
                         [](const auto& info) {
                           std::string name = info.param.fixture;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace quillmon
