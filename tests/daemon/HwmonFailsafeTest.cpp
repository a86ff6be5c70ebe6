// kelvaned's safety nets on fake hwmon trees: a duty someone else writes is put back, a source
// over its limit sends its fans to full whatever their curve says, and a reading no sensor can
// mean counts as a failed sensor. Each test ends with every output given back.
#include "DaemonHarness.h"
#include "FakeHwmonTree.h"
#include "HwmonBackend.h"
#include "core/bus/BusHandles.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <limits>
#include <map>
#include <thread>

namespace kelvaned::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPwm2 = "nct6798-isa-0290/pwm2";
constexpr const char* kPwm3 = "nct6798-isa-0290/pwm3";
constexpr const char* kPwm4 = "nct6798-isa-0290/pwm4";
constexpr const char* kPwm5 = "nct6798-isa-0290/pwm5";

// A control's source weights, saved over the private bus as root: each sensor at its place in
// the manager's WeightSlots. False when the call fails or a sensor has no slot.
bool SaveWeights(const std::string& control, const std::map<std::string, unsigned>& weights) {
  core::bus::BusConnection bus;
  if (sd_bus_open_system(core::bus::Out(bus)) < 0) return false;
  char** names = nullptr;
  if (sd_bus_get_property_strv(bus.get(), "org.kelvane.FanControl1", "/org/kelvane/FanControl1",
                               "org.kelvane.FanControl1.Manager", "WeightSlots", nullptr,
                               &names) < 0)
    return false;
  std::vector<std::string> slots;
  for (char** name = names; name && *name; ++name) slots.emplace_back(*name);
  for (char** name = names; name && *name; ++name) std::free(*name);
  std::free(names);
  std::vector<std::uint32_t> percents(slots.size(), 0);
  for (const auto& [sensor, weight] : weights) {
    auto slot = std::find(slots.begin(), slots.end(), sensor);
    if (slot == slots.end()) return false;
    percents[slot - slots.begin()] = weight;
  }
  char* path = nullptr;
  if (sd_bus_path_encode("/org/kelvane/FanControl1/control", control.c_str(), &path) < 0)
    return false;
  core::bus::BusMessage call;
  core::bus::BusMessage reply;
  core::bus::BusError error;
  int result =
      sd_bus_message_new_method_call(bus.get(), core::bus::Out(call), "org.kelvane.FanControl1",
                                     path, "org.kelvane.FanControl1.Control", "SaveSlotWeights");
  std::free(path);
  if (result >= 0)
    result = sd_bus_message_append_array(call.get(), 'u', percents.data(),
                                         percents.size() * sizeof(std::uint32_t));
  if (result >= 0)
    result = sd_bus_call(bus.get(), call.get(), 0, error.Get(), core::bus::Out(reply));
  return result >= 0;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

class HwmonFailsafeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto reason = EnterPrivateSysClass()) GTEST_SKIP() << *reason;
    chips_ = DesktopChips();
    folders_ = LayOutChips(chips_, {3, 1, 4, 5, 2});
  }

  // Every output driven from the start (take = all): the failsafes are about driven outputs.
  void Start(DaemonHarness& harness) {
    WriteText(harness.Folder() / "kelvaned.conf",
              "[daemon]\ntake = all\nramp = 100\nlost-seconds = 0.15\nstall-seconds = 0.15\n");
    harness.StartDaemon({"--backend", "hwmon", "--metrics-textfile", Metrics(harness).string()});
  }

  static fs::path Metrics(const DaemonHarness& harness) {
    return harness.Folder() / "kelvaned.prom";
  }

  fs::path SuperIo(const std::string& attribute) const { return folders_[0] / attribute; }
  fs::path CpuTemperature() const { return folders_[1] / "temp1_input"; }
  fs::path DiskTemperature() const { return folders_[2] / "temp1_input"; }

  // Every Super I/O pwm output as the fixture laid it out.
  void ExpectSuperIoGivenBack() const {
    for (int i = 1; i <= 7; ++i) {
      const std::string pwm = "pwm" + std::to_string(i);
      EXPECT_EQ(ReadNumber(SuperIo(pwm)), std::stol(chips_[0].attributes.at(pwm))) << pwm;
      EXPECT_EQ(ReadNumber(SuperIo(pwm + "_enable")),
                std::stol(chips_[0].attributes.at(pwm + "_enable")))
          << pwm;
    }
  }

  std::vector<FakeChip> chips_;
  std::vector<fs::path> folders_;
};

TEST_F(HwmonFailsafeTest, ADutyChangedBehindTheDaemonsBackIsPutBackAndLoggedOncePerChange) {
  DaemonHarness harness;
  Start(harness);
  ASSERT_EQ(harness.Ctl({"curve", kPwm2, "20:60%", "60:60%", "90:60%"}).status, 0);
  ASSERT_TRUE(WaitUntil([&] { return ReadNumber(SuperIo("pwm2")) == 153; }));

  // The mode stays manual: only the duty is changed, as `echo 0 > pwm2` does.
  for (const char* foreign : {"0", "40"}) {
    WriteText(SuperIo("pwm2"), std::string(foreign) + "\n");
    EXPECT_TRUE(WaitUntil([&] {
      return ReadText(harness.Log())
                 .find(std::string(kPwm2) + ": duty was changed to " + foreign +
                       " by someone else") != std::string::npos;
    })) << foreign;
    EXPECT_TRUE(WaitUntil([&] { return ReadNumber(SuperIo("pwm2")) == 153; })) << foreign;
  }
  EXPECT_EQ(harness.ControlNumber(kPwm2, "OutputDuty"), 153);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // steady ticks log nothing more
  EXPECT_EQ(Occurrences(ReadText(harness.Log()), "duty was changed"), 2u);
  EXPECT_EQ(ReadNumber(SuperIo("pwm2")), 153);

  EXPECT_EQ(harness.StopDaemon(SIGTERM), 0);
  ExpectSuperIoGivenBack();
}

// The Super I/O fans follow the CPU temperature (no limits: 100 degrees); pwm3 also weighs a disk
// (crit 84.85) lightly, pwm4 follows the board's SYSTIN (max 80), and pwm5 its CPUTIN, whose max
// register was left at 0 (no limit to believe). Every curve is 0 %.
TEST_F(HwmonFailsafeTest, ASourceOverItsLimitSendsItsFanToFullAtOnceWhateverTheCurve) {
  WriteText(SuperIo("temp2_max"), "0\n");
  DaemonHarness harness;
  Start(harness);
  ASSERT_TRUE(SaveWeights(kPwm3, {{"k10temp-pci-00c3/temp1", 100}, {"nvme-pci-0100/temp1", 10}}));
  ASSERT_TRUE(SaveWeights(kPwm4, {{"nct6798-isa-0290/temp1", 100}}));
  ASSERT_TRUE(SaveWeights(kPwm5, {{"nct6798-isa-0290/temp2", 100}}));
  for (const char* control : {kPwm2, kPwm3, kPwm4, kPwm5})
    ASSERT_EQ(harness.Ctl({"curve", control, "20:0%", "60:0%", "90:0%"}).status, 0);
  auto low = [&](const char* pwm) { return ReadNumber(SuperIo(pwm)) < 100; };
  ASSERT_TRUE(WaitUntil([&] { return low("pwm2") && low("pwm3") && low("pwm4") && low("pwm5"); }));

  // Over the default limit: straight to full, not up the ramp.
  const long before = ReadNumber(SuperIo("pwm2"));
  WriteText(CpuTemperature(), "101000\n");
  ASSERT_TRUE(WaitUntil([&] { return ReadNumber(SuperIo("pwm2")) != before; }));
  EXPECT_EQ(ReadNumber(SuperIo("pwm2")), 255);
  EXPECT_TRUE(WaitUntil([&] { return ReadNumber(SuperIo("pwm3")) == 255; }));
  EXPECT_TRUE(low("pwm4"));
  EXPECT_TRUE(WaitUntil([&] {
    return ReadText(Metrics(harness))
               .find("kelvane_control_critical{control=\"" + std::string(kPwm2) + "\"} 1\n") !=
           std::string::npos;
  })) << ReadText(Metrics(harness));
  const std::string log = ReadText(harness.Log());
  EXPECT_NE(log.find(std::string(kPwm2) + ": source k10temp-pci-00c3/temp1 at 101.0 \u00b0C is " +
                     "over its default limit 100.0 \u00b0C; full duty"),
            std::string::npos)
      << log;

  // Within 5 degrees of the limit it holds; below that the curve takes over again.
  WriteText(CpuTemperature(), "96000\n");
  ASSERT_TRUE(WaitUntil([&] { return harness.ControlNumber(kPwm2, "SourceTemperature") == 96; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(ReadNumber(SuperIo("pwm2")), 255);
  WriteText(CpuTemperature(), "94000\n");
  EXPECT_TRUE(WaitUntil([&] { return low("pwm2") && low("pwm3"); }));
  EXPECT_NE(ReadText(harness.Log())
                .find(std::string(kPwm2) + ": source k10temp-pci-00c3/temp1 is back to 94.0 "
                                           "\u00b0C, below its default limit 100.0 \u00b0C"),
            std::string::npos);

  // A lightly weighted source over its own crit limit, and one over its max limit.
  WriteText(DiskTemperature(), "86000\n");
  WriteText(SuperIo("temp1_input"), "81000\n");
  EXPECT_TRUE(WaitUntil(
      [&] { return ReadNumber(SuperIo("pwm3")) == 255 && ReadNumber(SuperIo("pwm4")) == 255; }));
  EXPECT_TRUE(low("pwm2"));
  EXPECT_TRUE(low("pwm5"));
  const std::string later = ReadText(harness.Log());
  EXPECT_NE(
      later.find(std::string(kPwm3) +
                 ": source nvme-pci-0100/temp1 at 86.0 \u00b0C is over its critical limit 84."),
      std::string::npos)
      << later;
  EXPECT_NE(later.find(std::string(kPwm4) + ": source nct6798-isa-0290/temp1 at 81.0 \u00b0C is " +
                       "over its high limit 80.0 \u00b0C; full duty"),
            std::string::npos)
      << later;

  // Held at full by the override, the outputs still go back as they were.
  EXPECT_EQ(harness.StopDaemon(SIGTERM), 0);
  ExpectSuperIoGivenBack();
}

// Text a driver or a broken input can leave in a temperature file: each is a failed reading, so
// the fans that follow it go to full after the lost time, and the bus shows no value.
TEST_F(HwmonFailsafeTest, AReadingNoSensorCanMeanIsAFailedSensor) {
  DaemonHarness harness;
  Start(harness);
  ASSERT_EQ(harness.Ctl({"curve", kPwm2, "20:20%", "60:20%", "90:20%"}).status, 0);
  ASSERT_TRUE(WaitUntil([&] { return ReadNumber(SuperIo("pwm2")) == 51; }));
  auto cpuObject = [&] {
    const std::string json = harness.Ctl({"sensors", "--json"}).out;
    const std::size_t at = json.find("{\"identity\":\"k10temp-pci-00c3/temp1\"");
    return at == std::string::npos ? std::string() : json.substr(at, json.find('}', at) - at);
  };
  for (const char* text :
       {"inf", "-inf", "nan", "1e300", "9223372036854775807", "251000", "-61000"}) {
    WriteText(CpuTemperature(), std::string(text) + "\n");
    EXPECT_TRUE(WaitUntil([&] {
      return harness.ControlNumber(kPwm2, "LostSource") == 1 && ReadNumber(SuperIo("pwm2")) == 255;
    })) << text;
    EXPECT_NE(cpuObject().find("\"value\":null"), std::string::npos) << text << ": " << cpuObject();
    WriteText(CpuTemperature(), "45000\n");
    EXPECT_TRUE(WaitUntil([&] { return harness.ControlNumber(kPwm2, "LostSource") == 0; })) << text;
  }
  EXPECT_TRUE(WaitUntil([&] { return ReadNumber(SuperIo("pwm2")) == 51; }));
  EXPECT_EQ(harness.StopDaemon(SIGTERM), 0);
  ExpectSuperIoGivenBack();
}

TEST(PlausibleReadingTest, TemperaturesOutsideTheirRangeAndAnythingNotFiniteAreNoReading) {
  const double infinity = std::numeric_limits<double>::infinity();
  const double notANumber = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    SensorKind kind;
    std::optional<double> value;
    std::optional<double> expected;
  };
  const std::vector<Case> cases = {
      {SensorKind::Temperature, 45.5, 45.5},
      {SensorKind::Temperature, -60, -60},
      {SensorKind::Temperature, 250, 250},
      {SensorKind::Temperature, -60.5, std::nullopt},
      {SensorKind::Temperature, 250.5, std::nullopt},
      {SensorKind::Temperature, 1e300, std::nullopt},
      {SensorKind::Temperature, infinity, std::nullopt},
      {SensorKind::Temperature, notANumber, std::nullopt},
      {SensorKind::Temperature, std::nullopt, std::nullopt},
      {SensorKind::Fan, 2400, 2400},
      {SensorKind::Fan, -infinity, std::nullopt},
      {SensorKind::Voltage, -12.1, -12.1},
      {SensorKind::Power, notANumber, std::nullopt},
  };
  for (const Case& entry : cases)
    EXPECT_EQ(PlausibleReading(entry.kind, entry.value), entry.expected)
        << KindName(entry.kind) << " " << entry.value.value_or(-1);
}

}  // namespace
}  // namespace kelvaned::testing
