// The hwmon backend in this process, on a fake tree, driven by a test clock: limits are read at
// the first refresh and then once a minute, inputs on every refresh.
#include "HwmonBackend.h"

#include "DaemonHarness.h"
#include "FakeHwmonTree.h"

#include <gtest/gtest.h>

namespace kelvaned::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

const SensorReading& Find(const Backend& backend, const std::string& identity) {
  for (const SensorReading& reading : backend.Sensors())
    if (reading.identity == identity) return reading;
  throw std::runtime_error("no sensor " + identity);
}

TEST(HwmonBackendTest, ReadsInputsEachRefreshAndLimitsOnceAMinute) {
  if (auto reason = EnterPrivateSysClass()) GTEST_SKIP() << *reason;
  const fs::path superIo = LayOutChips(DesktopChips(), {3, 1, 4, 5, 2})[0];
  auto backend = HwmonBackend::Open({});
  ASSERT_TRUE(backend) << backend.Error();
  HwmonBackend& hwmon = *backend.Value();
  const std::string temp1 = "nct6798-isa-0290/temp1";

  const seconds start(1000);
  hwmon.Refresh(start);
  EXPECT_EQ(Find(hwmon, temp1).value, 32.0);
  EXPECT_EQ(Find(hwmon, temp1).high, 80.0);

  WriteText(superIo / "temp1_input", "33500\n");
  WriteText(superIo / "temp1_max", "85000\n");
  hwmon.Refresh(start + seconds(30));
  EXPECT_EQ(Find(hwmon, temp1).value, 33.5);
  EXPECT_EQ(Find(hwmon, temp1).high, 80.0);
  hwmon.Refresh(start + seconds(60));
  EXPECT_EQ(Find(hwmon, temp1).high, 85.0);

  // A chip that goes away reads nothing, limits included, at their next reading.
  for (const auto& entry : fs::directory_iterator(superIo))
    if (entry.is_regular_file()) WriteText(entry.path(), "");
  fs::remove_all(superIo);
  hwmon.Refresh(start + seconds(61));
  EXPECT_EQ(Find(hwmon, temp1).value, std::nullopt);
  EXPECT_EQ(Find(hwmon, temp1).high, 85.0);
  hwmon.Refresh(start + seconds(121));
  EXPECT_EQ(Find(hwmon, temp1).high, std::nullopt);
}

}  // namespace
}  // namespace kelvaned::testing
