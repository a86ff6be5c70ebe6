// kelvanectl against kelvaned on the simulated board, on a private bus: which control a name
// picks, how names show in the table, and what it says without a bus.
#include "DaemonHarness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kelvaned::testing {
namespace {

constexpr const char* kCpuFan = "kelvsim-isa-0290/pwm1";
constexpr const char* kChassisFan = "kelvsim-isa-0290/pwm2";
constexpr const char* kThirdFan = "kelvsim-isa-0290/pwm3";

class KelvanectlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteText(harness_.Folder() / "kelvaned.conf", "[daemon]\n");
    harness_.StartDaemon({"--backend", "sim"});
  }
  double Profile(const char* identity) const {
    return harness_.ControlNumber(identity, "ActiveProfile");
  }
  DaemonHarness harness_;
};

TEST_F(KelvanectlTest, ANameTwoControlsShareIsRefusedAndAnIdentityAlwaysWins) {
  const std::string shared = harness_.Ctl({"controls"}).out;
  ASSERT_NE(shared.find("CPU Fan"), std::string::npos) << shared;
  ASSERT_EQ(harness_.Ctl({"name", kChassisFan, "CPU Fan"}).status, 0);

  const CommandResult ambiguous = harness_.Ctl({"profile", "CPU Fan", "0"});
  EXPECT_EQ(ambiguous.status, 1);
  EXPECT_EQ(ambiguous.err, "kelvanectl: \"CPU Fan\" names 2 controls: kelvsim-isa-0290/pwm1, " +
                               std::string(kChassisFan) + "; use an identity\n");
  EXPECT_EQ(Profile(kCpuFan), 2);
  EXPECT_EQ(Profile(kChassisFan), 2);

  // Another control called by the first one's identity changes nothing about which it names.
  ASSERT_EQ(harness_.Ctl({"name", kThirdFan, kCpuFan}).status, 0);
  ASSERT_EQ(harness_.Ctl({"profile", kCpuFan, "1"}).status, 0);
  EXPECT_EQ(Profile(kCpuFan), 1);
  EXPECT_EQ(Profile(kThirdFan), 2);
  // A name only one control has still picks it.
  ASSERT_EQ(harness_.Ctl({"name", kChassisFan, "Front intake"}).status, 0);
  ASSERT_EQ(harness_.Ctl({"profile", "Front intake", "3"}).status, 0);
  EXPECT_EQ(Profile(kChassisFan), 3);
  // The name the table shows goes before another control's fan label.
  ASSERT_EQ(harness_.Ctl({"name", kThirdFan, "Chassis Fan 1"}).status, 0);
  ASSERT_EQ(harness_.Ctl({"profile", "Chassis Fan 1", "0"}).status, 0);
  EXPECT_EQ(Profile(kThirdFan), 0);
  EXPECT_EQ(Profile(kChassisFan), 3);
}

TEST_F(KelvanectlTest, ControlCharactersInANameShowEscapedAndKeepTheTableWhole) {
  const std::string before = harness_.Ctl({"controls"}).out;
  const auto rows = std::count(before.begin(), before.end(), '\n');
  ASSERT_EQ(harness_.Ctl({"name", kChassisFan, "Front\nintake\t\x1b[31m"}).status, 0);
  const std::string table = harness_.Ctl({"controls"}).out;
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), rows);
  EXPECT_NE(table.find("Front\\nintake\\t\\x1b[31m"), std::string::npos) << table;
  EXPECT_EQ(table.find('\x1b'), std::string::npos);
  // The JSON keeps the name itself, escaped its own way.
  EXPECT_NE(harness_.Ctl({"controls", "--json"}).out.find("Front\\u000aintake\\u0009\\u001b"),
            std::string::npos);
}

TEST(KelvanectlWithoutBusTest, SaysTheBusIsNotRunningAndHelpEndsItsLines) {
  const std::string kelvanectl = (DaemonHarness::ProgramFolder() / "kelvanectl").string();
  const CommandResult noBus =
      RunCommand({"/usr/bin/env", "DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/kelvane-bus",
                  kelvanectl, "controls"});
  EXPECT_EQ(noBus.status, 1);
  EXPECT_EQ(noBus.err,
            "kelvanectl: cannot reach the system bus at unix:path=/nonexistent/kelvane-bus: it is "
            "not running (start dbus, or point DBUS_SYSTEM_BUS_ADDRESS at the bus)\n");

  const CommandResult help = RunCommand({kelvanectl, "--help"});
  EXPECT_EQ(help.status, 0);
  ASSERT_FALSE(help.out.empty());
  EXPECT_EQ(help.out.back(), '\n');
  const CommandResult bare = RunCommand({kelvanectl});
  EXPECT_EQ(bare.status, 2);
  EXPECT_EQ(bare.err, help.out);
}

}  // namespace
}  // namespace kelvaned::testing
