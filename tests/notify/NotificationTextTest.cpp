/*
 * Checks the summary, body and urgency that ComposeNotification builds from one alert, against a
 * table of expected texts. SetUp pins TZ to UTC, so "since" times render the same on any machine.
 * A fixed kNow is passed in place of the clock. The Alert helper fills every field, and a kind of
 * "rule" gets the name "cpu-hot" while other kinds are named after themselves.
 */
#include "NotificationText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace kelvanenotify {
namespace {

// 2026-12-14 22:58:20 UTC; "now" is two minutes later, the same day.
constexpr std::uint64_t kSince = 1797289100;
constexpr std::time_t kNow = 1797289220;

class NotificationTextTest : public ::testing::Test {
 protected:
  // tzset makes the C library reread TZ before any local time is formatted.
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
};

AlertSignal Alert(AlertState state, std::string kind, std::string identity, double value,
                  double limit, std::string text) {
  AlertSignal alert;
  // The name is derived before `kind` is moved from below; swapping these lines would test against
  // an emptied string.
  alert.name = kind == "rule" ? "cpu-hot" : kind;
  alert.state = state;
  alert.kind = std::move(kind);
  alert.identity = std::move(identity);
  alert.value = value;
  alert.limit = limit;
  alert.since = kSince;
  alert.text = std::move(text);
  return alert;
}

TEST_F(NotificationTextTest, SaysWhatWhereValueLimitAndSinceWhen) {
  struct Case {
    AlertSignal alert;
    const char* summary;
    const char* body;
    Urgency urgency;
  };
  // NaN stands for a source that gives no reading; the expected body shows it as "no reading".
  const double noReading = std::nan("");
  // The expectations fix the formatting: temp identities in °C with one decimal (83.46 gives 83.5,
  // 84.85 gives 84.8), pwm in whole rpm, in0 in volts with three decimals, and an unrecognised
  // identity as bare numbers. Stall, lost-source and crit are critical, rules are normal, and an
  // alert with no text gets a summary naming its kind and identity.
  const Case cases[] = {
      {Alert(AlertState::Start, "rule", "k10temp-pci-00c3/temp1", 83.46, 80,
             "CPU temperature above 80 °C for 2 s"),
       "CPU temperature above 80 °C for 2 s",
       "k10temp-pci-00c3/temp1 (cpu-hot)\n83.5 °C, limit 80.0 °C\nsince 22:58:20", Urgency::Normal},
      {Alert(AlertState::Start, "stall", "nct6798-isa-0290/pwm2", 0, 200, "CPU Fan stalled"),
       "CPU Fan stalled", "nct6798-isa-0290/pwm2 (stall)\n0 rpm, limit 200 rpm\nsince 22:58:20",
       Urgency::Critical},
      {Alert(AlertState::Repeat, "lost-source", "k10temp-pci-00c3/temp1", noReading, 0, ""),
       "Temperature source lost: k10temp-pci-00c3/temp1",
       "k10temp-pci-00c3/temp1 (lost-source)\nno reading, limit 0.0 °C\nsince 22:58:20",
       Urgency::Critical},
      {Alert(AlertState::Start, "crit", "nvme-pci-0100/temp1", 86, 84.85, ""),
       "Critical temperature: nvme-pci-0100/temp1",
       "nvme-pci-0100/temp1 (crit)\n86.0 °C, limit 84.8 °C\nsince 22:58:20", Urgency::Critical},
      // The end is not urgent, whatever its kind: it replaces the urgent bubble with one that may
      // go.
      {Alert(AlertState::End, "stall", "nct6798-isa-0290/pwm2", 950, 200, "CPU Fan turns again"),
       "Over: CPU Fan turns again",
       "nct6798-isa-0290/pwm2 (stall)\n950 rpm, limit 200 rpm\nit had lasted since 22:58:20",
       Urgency::Normal},
      {Alert(AlertState::Start, "rule", "nct6798-isa-0290/in0", 1.4567, 1.4, "Vcore high"),
       "Vcore high", "nct6798-isa-0290/in0 (cpu-hot)\n1.457 V, limit 1.400 V\nsince 22:58:20",
       Urgency::Normal},
      // The daemon's words reach a server that may read markup: they are escaped there.
      {Alert(AlertState::Start, "rule", "chip/<b>&", 3, 2, "a <b>bold</b> name"),
       "a <b>bold</b> name", "chip/&lt;b&gt;&amp; (cpu-hot)\n3, limit 2\nsince 22:58:20",
       Urgency::Normal},
  };
  // SCOPED_TRACE tags each failure with the case's summary.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.summary);
    const NotificationText text = ComposeNotification(c.alert, kNow);
    EXPECT_EQ(text.summary, c.summary);
    EXPECT_EQ(text.body, c.body);
    EXPECT_EQ(text.urgency, c.urgency);
  }
}

TEST_F(NotificationTextTest, AStartOnAnotherDayHasItsDateAndAnUnknownStartNone) {
  AlertSignal alert = Alert(AlertState::Start, "rule", "", 90, 80, "Too hot");
  alert.name = "too-hot";
  // One day (86400 s) after the start, the since line gains the day and month. With an empty
  // identity, the first line is the name alone.
  EXPECT_EQ(ComposeNotification(alert, kNow + 86400).body,
            "too-hot\n90, limit 80\nsince 14 Dec 22:58:20");
  alert.since = 0;
  // A since of 0 is taken as an unknown start, and the since line is dropped.
  EXPECT_EQ(ComposeNotification(alert, kNow).body, "too-hot\n90, limit 80");
}

}  // namespace
}  // namespace kelvanenotify
