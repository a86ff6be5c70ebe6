// Which subfeatures are read straight from their file and how they are scaled, and which are
// left to libsensors (a compute line, a kind not scaled here, no descriptor left).
#include "outside/sensorfiles/SubfeatureReader.h"

#include "DaemonHarness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace kelvaned::testing {
namespace {

using sensorfiles::ComputeLine;
using sensorfiles::SubfeatureReader;
using sensorfiles::SysfsScaleOf;

namespace fs = std::filesystem;

// Each test gets a fresh folder from mkdtemp, and chip_.path points at it, so the reader looks up
// subfeature files by name there. TearDown removes the whole folder.
class SubfeatureReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kelvaned-subfeature-XXXXXX";
    folder_ = mkdtemp(pattern);
    // chip_.path points into folder_'s own buffer, so folder_ must not be changed while chip_ is
    // in use.
    chip_.path = folder_.data();
  }
  void TearDown() override { fs::remove_all(folder_); }

  sensors_subfeature Subfeature(const char* name, sensors_subfeature_type type,
                                unsigned flags) const {
    // The fields go in libsensors' order: name, number, type, mapping, flags. The name is only
    // borrowed, so the string passed in must outlive the returned subfeature.
    return sensors_subfeature{const_cast<char*>(name), 0, type, 0, flags};
  }

  std::string folder_;
  sensors_chip_name chip_{};
};

constexpr unsigned kReadable = SENSORS_MODE_R | SENSORS_COMPUTE_MAPPING;

// Every value is written with a trailing newline, as sysfs files have it. The expected values show
// the scaling: temperature, voltage and current are divided by 1000 (45500 gives 45.5, -1250 gives
// -1.25), and power by 1000000 (45500000 gives 45.5). Fan speeds and alarms are taken unscaled.
// Exact double equality holds only because the scaled result is the same double as each literal.
TEST_F(SubfeatureReaderTest, ReadsEachKindAsLibsensorsScalesIt) {
  struct Case {
    const char* name;
    sensors_subfeature_type type;
    unsigned flags;
    ComputeLine computeLine;
    const char* text;
    double value;
  } cases[] = {
      {"temp1_input", SENSORS_SUBFEATURE_TEMP_INPUT, kReadable, ComputeLine::Absent, "45500", 45.5},
      {"temp2_input", SENSORS_SUBFEATURE_TEMP_INPUT, kReadable, ComputeLine::Absent, "-1250",
       -1.25},
      {"in0_input", SENSORS_SUBFEATURE_IN_INPUT, kReadable, ComputeLine::Absent, "1250", 1.25},
      {"curr1_input", SENSORS_SUBFEATURE_CURR_INPUT, kReadable, ComputeLine::Absent, "3500", 3.5},
      {"power1_input", SENSORS_SUBFEATURE_POWER_INPUT, kReadable, ComputeLine::Absent, "45500000",
       45.5},
      {"fan1_input", SENSORS_SUBFEATURE_FAN_INPUT, kReadable, ComputeLine::Absent, "1234", 1234},
      // Limits are scaled as their inputs.
      {"temp1_max", SENSORS_SUBFEATURE_TEMP_MAX, kReadable, ComputeLine::Absent, "80000", 80},
      {"in0_min", SENSORS_SUBFEATURE_IN_MIN, kReadable, ComputeLine::Absent, "1150", 1.15},
      {"fan1_min", SENSORS_SUBFEATURE_FAN_MIN, kReadable, ComputeLine::Absent, "200", 200},
      // An alarm is not changed by its feature's compute line.
      {"temp1_alarm", SENSORS_SUBFEATURE_TEMP_ALARM, SENSORS_MODE_R, ComputeLine::Present, "1", 1},
      {"fan1_alarm", SENSORS_SUBFEATURE_FAN_ALARM, SENSORS_MODE_R, ComputeLine::Absent, "0", 0},
  };
  for (const Case& c : cases) {
    WriteText(fs::path(folder_) / c.name, std::string(c.text) + "\n");
    const sensors_subfeature subfeature = Subfeature(c.name, c.type, c.flags);
    SubfeatureReader reader(&chip_, &subfeature, c.computeLine);
    EXPECT_TRUE(reader.ReadsDirectly()) << c.name;
    EXPECT_EQ(reader.Read(), c.value) << c.name;
  }
}

// One real temp1_input file exists for all three cases, so a refusal can only come from the
// subfeature's type, its flags or the compute line, never from a missing file.
TEST_F(SubfeatureReaderTest, LeavesToLibsensorsWhatItCannotReadTheSame) {
  struct Case {
    const char* why;
    sensors_subfeature_type type;
    unsigned flags;
    ComputeLine computeLine;
  } cases[] = {
      {"a compute line", SENSORS_SUBFEATURE_TEMP_INPUT, kReadable, ComputeLine::Present},
      {"a kind not scaled here", SENSORS_SUBFEATURE_TEMP_MAX_HYST, kReadable, ComputeLine::Absent},
      {"not readable", SENSORS_SUBFEATURE_TEMP_INPUT, SENSORS_COMPUTE_MAPPING, ComputeLine::Absent},
  };
  WriteText(fs::path(folder_) / "temp1_input", "45000\n");
  for (const Case& c : cases) {
    const sensors_subfeature subfeature = Subfeature("temp1_input", c.type, c.flags);
    // The alarm cases in the test above carry SENSORS_MODE_R without the mapping flag and are
    // still read directly, so it is the missing read bit that makes this third case fall back.
    EXPECT_FALSE(SubfeatureReader(&chip_, &subfeature, c.computeLine).ReadsDirectly()) << c.why;
  }
}

// Direct reading needs a file descriptor. The test lowers the soft descriptor limit, fills every
// free slot, and expects the reader to leave the work to libsensors.
TEST_F(SubfeatureReaderTest, WithNoDescriptorLeftLibsensorsReadsIt) {
  WriteText(fs::path(folder_) / "temp1_input", "45000\n");
  const sensors_subfeature subfeature =
      Subfeature("temp1_input", SENSORS_SUBFEATURE_TEMP_INPUT, kReadable);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit tight = saved;
  // Only the soft limit is lowered. The hard limit stays as it was, so restoring `saved`
  // afterwards is allowed.
  tight.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  std::vector<int> filler;
  // Opening /dev/null stops when open returns -1 at the limit, so every free descriptor is taken.
  for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) filler.push_back(fd);
  const bool direct = SubfeatureReader(&chip_, &subfeature, ComputeLine::Absent).ReadsDirectly();
  // Descriptors are closed and the limit is restored before any expectation is checked, so the
  // rest of the test and gtest's output have descriptors again.
  for (int fd : filler) close(fd);
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_FALSE(direct);
  // A new reader made after the limit is restored reads directly, so the earlier fallback did not
  // last past that reader.
  EXPECT_TRUE(SubfeatureReader(&chip_, &subfeature, ComputeLine::Absent).ReadsDirectly());
}

}  // namespace
}  // namespace kelvaned::testing
