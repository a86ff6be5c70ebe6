// The alert engine's table, walked with a test clock: pending, start after `for`, repeat, the
// hysteresis before the end, an unread sensor, and the built-in alerts.
#include "AlertEngine.h"

#include <gtest/gtest.h>

namespace kelvaned {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

AlertRule HotRule() {
  AlertRule rule;
  rule.name = "hot";
  rule.sensor = "k10temp-pci-00c3/temp1";
  rule.direction = AlertDirection::Above;
  rule.limit = 80;
  rule.holdFor = seconds(2);
  rule.hysteresis = 3;
  return rule;
}

std::string Said(const std::vector<AlertChange>& changes) {
  std::string said;
  for (const AlertChange& change : changes)
    said += (said.empty() ? "" : " ") + change.name + ":" + AlertStateName(change.state);
  return said;
}

TEST(AlertEngineTest, ARuleWalksItsTable) {
  AlertEngine engine(seconds(60));
  engine.SetRules({HotRule()});
  struct Step {
    long at;                      // milliseconds on the test clock
    std::optional<double> value;  // the sensor's reading; none: unread
    const char* said;
  };
  const Step steps[] = {
      {0, 70, ""},                // idle
      {500, 81, ""},              // pending from here
      {1500, 70, ""},             // back under: idle again, the wait starts afresh
      {2000, 82, ""},             // pending
      {3999, 82, ""},             // not yet two seconds
      {4000, 82, "hot:start"},    // two seconds over
      {5000, std::nullopt, ""},   // unread: still active, nothing said
      {6000, 78, ""},             // under the limit but within the hysteresis
      {64000, 79, "hot:repeat"},  // a minute since it was said
      {65000, 77, "hot:end"},     // the limit less the hysteresis
      {66000, 90, ""},            // pending again
      {67999, 90, ""},
      {68000, 90, "hot:start"},
  };
  for (const Step& step : steps) {
    std::map<std::string, std::optional<double>> readings{{"k10temp-pci-00c3/temp1", step.value}};
    EXPECT_EQ(Said(engine.Observe(milliseconds(step.at), 1000 + step.at / 1000, readings, {})),
              step.said)
        << "at " << step.at;
  }
  const std::vector<AlertStatus> statuses = engine.Statuses();
  ASSERT_EQ(statuses.size(), 1u);
  EXPECT_TRUE(statuses[0].active);
  EXPECT_EQ(statuses[0].since, 1068u);
  EXPECT_EQ(statuses[0].lastValue, 90);
}

TEST(AlertEngineTest, BelowRulesMirrorAndTheTextSaysWhatAndWhere) {
  AlertRule rule = HotRule();
  rule.name = "slow";
  rule.direction = AlertDirection::Below;
  rule.limit = 500;
  rule.hysteresis = 50;
  rule.holdFor = seconds(0);
  AlertEngine engine(seconds(60));
  engine.SetRules({rule});
  auto at = [&](long ms, double value) {
    return engine.Observe(milliseconds(ms), 0, {{rule.sensor, value}}, {},
                          {{rule.sensor, "CPU fan"}}, {{rule.sensor, " rpm"}});
  };
  const auto started = at(0, 400);
  ASSERT_EQ(Said(started), "slow:start");
  EXPECT_EQ(started[0].text, "CPU fan below 500 rpm for 0 s (now 400 rpm)");
  EXPECT_EQ(Said(at(1000, 540)), "");
  EXPECT_EQ(Said(at(2000, 550)), "slow:end");
}

TEST(AlertEngineTest, BuiltInAlertsStartAndEndWithTheirConditionAndRemovedRulesGoQuietly) {
  AlertEngine engine(seconds(30));
  engine.SetRules({HotRule()});
  const BuiltInCondition stall{"stall", "nct6798-isa-0290/pwm2", 0, 0, "CPU Fan stalled"};
  const std::map<std::string, std::optional<double>> hot{{"k10temp-pci-00c3/temp1", 95}};
  EXPECT_EQ(Said(engine.Observe(milliseconds(0), 10, hot, {stall})),
            "stall nct6798-isa-0290/pwm2:start");
  EXPECT_EQ(Said(engine.Observe(milliseconds(2000), 12, hot, {stall})), "hot:start");
  EXPECT_EQ(Said(engine.Observe(milliseconds(30000), 40, hot, {stall})),
            "stall nct6798-isa-0290/pwm2:repeat");
  EXPECT_EQ(engine.Statuses().size(), 2u);
  const auto ended = engine.Observe(milliseconds(31000), 41, hot, {});
  ASSERT_EQ(Said(ended), "stall nct6798-isa-0290/pwm2:end");
  EXPECT_EQ(ended[0].since, 10u);
  EXPECT_EQ(ended[0].text, "CPU Fan stalled") << "the end state says it is over, not the text";
  engine.SetRules({});
  EXPECT_EQ(Said(engine.Observe(milliseconds(32000), 42, hot, {})), "");
  EXPECT_TRUE(engine.Statuses().empty());
}

}  // namespace
}  // namespace kelvaned
