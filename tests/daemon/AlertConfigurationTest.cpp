// `[alert NAME]` sections: what a rule reads as, and a message for each bad one.
#include "AlertConfiguration.h"
#include "DaemonOptions.h"

#include <gtest/gtest.h>

namespace kelvaned {
namespace {

TEST(AlertConfigurationTest, GoodSectionsBecomeRulesAndBadOnesAreNamedAndLeftOut) {
  DaemonOptions options;
  // Only cpu-hot and slow are good. Every other section is left out of options.alerts and yields
  // one fault, in the order the sections appear.
  const std::vector<std::string> faults = ReadConfiguration(
      "[daemon]\nalert-repeat-minutes = 5\n"
      "[alert cpu-hot]\nsensor = k10temp-pci-00c3/temp1\nabove = 80\nfor = 2s\nhysteresis = 3\n"
      "[alert slow]\nsensor = nct6798-isa-0290/fan2\nbelow = 300\n"
      "[alert both]\nsensor = a/temp1\nabove = 1\nbelow = 2\n"
      "[alert nosensor]\nabove = 1\n"
      "[alert bad for]\nsensor = a/temp1\nabove = 1\n"
      "[alert longfor]\nsensor = a/temp1\nabove = 1\nfor = 2d\n"
      "[alert typo]\nsensor = a/temp1\nabove = 1\nhysterisis = 2\n"
      "[alert nan]\nsensor = a/temp1\nabove = hot\n",
      options);
  ASSERT_EQ(options.alerts.size(), 2u);
  EXPECT_EQ(options.alertRepeat, std::chrono::minutes(5));
  const AlertRule& hot = options.alerts[0];
  EXPECT_EQ(hot.name, "cpu-hot");
  EXPECT_EQ(hot.direction, AlertDirection::Above);
  EXPECT_EQ(hot.limit, 80);
  EXPECT_EQ(hot.holdFor, std::chrono::seconds(2));
  EXPECT_EQ(hot.hysteresis, 3);
  // Rules read from the configuration are marked with that origin, unlike the one read with
  // AlertOrigin::Bus below.
  EXPECT_EQ(hot.origin, AlertOrigin::Configuration);
  EXPECT_EQ(options.alerts[1].direction, AlertDirection::Below);
  // A rule without a for key holds for zero seconds.
  EXPECT_EQ(options.alerts[1].holdFor, std::chrono::seconds(0));
  // The faults cover both directions given at once, a missing sensor, a name with a blank, a hold
  // over a day, a misspelt key and a limit that is not a number.
  const char* expected[] = {
      "[alert both]: give one of above",      "[alert nosensor]: sensor is missing",
      "[alert bad for]: an alert's name",     "[alert longfor]: for: for is at most a day",
      "[alert typo]: unknown key hysterisis", "[alert nan]: above must be a number"};
  ASSERT_EQ(faults.size(), std::size(expected));
  for (std::size_t i = 0; i < faults.size(); ++i)
    EXPECT_NE(faults[i].find(expected[i]), std::string::npos) << faults[i];
}

TEST(AlertConfigurationTest, StoredRulesReadBackAsTheyWere) {
  AlertRule rule;
  rule.name = "gpu.hot_1";
  rule.sensor = "amdgpu-pci-0300/temp2";
  rule.direction = AlertDirection::Below;
  rule.limit = 12.345;
  rule.holdFor = std::chrono::seconds(90);
  rule.hysteresis = 0.25;
  // AlertRulesText writes the rule as sections that ProfileDocument parses, and ReadAlertSection
  // reads the "alert NAME" section back.
  const core::ProfileDocument document = core::ProfileDocument::Parse(AlertRulesText({rule}));
  auto read = ReadAlertSection(document, "alert gpu.hot_1", AlertOrigin::Bus);
  ASSERT_TRUE(read) << read.Error();
  EXPECT_EQ(read.Value().sensor, rule.sensor);
  EXPECT_EQ(read.Value().direction, rule.direction);
  // Exact equality on 12.345 and 0.25 requires the text to keep every digit of each double.
  EXPECT_EQ(read.Value().limit, rule.limit);
  EXPECT_EQ(read.Value().holdFor, rule.holdFor);
  EXPECT_EQ(read.Value().hysteresis, rule.hysteresis);
}

}  // namespace
}  // namespace kelvaned
