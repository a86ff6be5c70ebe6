// The hardware monitor library on the shared fake machines, each test in its own private mount
// namespace: every sensor of the chips is there; through libsensors and through the daemon's
// hwmon backend on a private bus alike, shared labels get their chip, a value outside the chip's
// limits warns, and a sensor that fails (from the start or later) keeps its place and recovers.
#include "HwmonFixtures.h"
#include "OpenWatch.h"

#include "DaemonClient.h"
#include "DaemonHarness.h"
#include "DaemonSource.h"
#include "Monitor.h"
#include "OrderedSource.h"
#include "SensorsSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <set>
#include <thread>

namespace quillmon {
namespace {

using kelvane::fixtures::FindFixture;
using kelvane::fixtures::HwmonFixture;
using kelvaned::testing::DaemonHarness;

// Finds the named fixture and writes its chips into the private sysfs view; an unknown name
// throws, which fails the calling test instead of letting it run on an empty machine.
HwmonFixture LayOutFixture(const std::string& name) {
  std::optional<HwmonFixture> fixture = FindFixture(name);
  if (!fixture) throw std::runtime_error("no fixture " + name);
  kelvane::fixtures::LayOut(*fixture);
  return *fixture;
}

// Expected sensor counts per kind for one fixture, read by the parameterized count test.
struct FixtureCounts {
  const char* fixture;
  std::size_t voltages, temperatures, fans;
};

// Lets gtest print the parameter by its fixture name instead of raw bytes.
void PrintTo(const FixtureCounts& counts, std::ostream* out) { *out << counts.fixture; }

class FixtureCountTest : public ::testing::TestWithParam<FixtureCounts> {};

TEST_P(FixtureCountTest, EverySensorOfTheChipsIsRead) {
  // EnterPrivateSysClass returns a reason when the private view cannot be set up, and the test is
  // then skipped; it comes first so that the layout below lands in that view.
  if (auto reason = kelvaned::testing::EnterPrivateSysClass()) GTEST_SKIP() << *reason;
  const FixtureCounts& expected = GetParam();
  LayOutFixture(expected.fixture);
  std::unique_ptr<SensorsSource> source = SensorsSource::Open();
  std::map<SensorKind, std::size_t> counts;
  // If libsensors cannot open, the map stays empty and each count reads as 0, which passes only
  // for the no-chips fixture.
  if (source)
    for (SensorKind kind : kAllKinds) counts[kind] = source->Read(kind).size();
  EXPECT_EQ(counts[SensorKind::Voltage], expected.voltages);
  EXPECT_EQ(counts[SensorKind::Temperature], expected.temperatures);
  EXPECT_EQ(counts[SensorKind::Fan], expected.fans);
}

// Hyphens become underscores because gtest parameter names allow only letters, digits and
// underscores.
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

TEST(LibsensorsReads, ARefreshOpensNoFileAndStillSeesChanges) {
  if (auto reason = kelvaned::testing::EnterPrivateSysClass()) GTEST_SKIP() << *reason;
  // LayOut returns the chip folders; chips[0] is the Super I/O chip whose temp1_input is rewritten
  // below.
  const std::vector<std::filesystem::path> chips =
      kelvane::fixtures::LayOut(*FindFixture("amd-desktop"));
  std::unique_ptr<SensorsSource> source = SensorsSource::Open();
  ASSERT_TRUE(source);
  // A first full read opens whatever files the source keeps, so the watched refresh below should
  // need none.
  for (SensorKind kind : kAllKinds) source->Read(kind);
  // The Super I/O chip's SYSTIN goes from 32 to 61 °C: the kept descriptor reads it afresh.
  kelvaned::testing::WriteText(chips[0] / "temp1_input", "61000\n");
  // The watch starts after the test's own write, so only opens made by the reads below are
  // recorded.
  kelvaned::testing::OpenWatch watch(chips);
  std::vector<SensorReading> temperatures;
  // All kinds are read, as in a full refresh, and only the temperatures are kept.
  for (SensorKind kind : kAllKinds) {
    std::vector<SensorReading> readings = source->Read(kind);
    if (kind == SensorKind::Temperature) temperatures = std::move(readings);
  }
  EXPECT_EQ(watch.Opened(), std::vector<std::string>{}) << "a refresh opens nothing";
  const auto systin = std::find_if(temperatures.begin(), temperatures.end(),
                                   [](const SensorReading& r) { return r.name == "SYSTIN"; });
  ASSERT_NE(systin, temperatures.end());
  // 61000 millidegrees in the file come back as 610 tenths.
  EXPECT_EQ(systin->value, 610);
}

// The library over one of its two sources of real chips: libsensors in this process, or the
// daemon's hwmon backend on a private bus.
class FixtureSourceTest : public ::testing::TestWithParam<std::string> {
 protected:
  // Without a private view every parameter of the suite is skipped; TearDown then has no harness
  // to stop.
  void SetUp() override {
    if (auto reason = kelvaned::testing::EnterPrivateSysClass()) GTEST_SKIP() << *reason;
  }
  // Only the daemon parameter creates a harness, and its daemon must exit with status 0 on
  // SIGTERM.
  void TearDown() override {
    if (harness_) {
      EXPECT_EQ(harness_->StopDaemon(SIGTERM), 0);
    }
  }

  // Each test lays out its fixture before this call, so either source starts with the chips in
  // place. The sensors branch wraps libsensors in an OrderedSource. The daemon branch writes a
  // minimal config into the harness folder, starts the daemon on its hwmon backend and reaches it
  // through DaemonClient. Both Monitors get an empty state path.
  std::unique_ptr<Monitor> Open() {
    if (GetParam() == "sensors")
      return std::make_unique<Monitor>(std::make_unique<OrderedSource>(SensorsSource::Open(), ""),
                                       "");
    harness_ = std::make_unique<DaemonHarness>();
    kelvaned::testing::WriteText(harness_->Folder() / "kelvaned.conf", "[daemon]\n");
    harness_->StartDaemon({"--backend", "hwmon"});
    return std::make_unique<Monitor>(
        std::make_unique<DaemonSource>(std::make_unique<DaemonClient>()), "");
  }

  // The same two steps as the program: size the table from Count, then Fill it.
  static std::vector<QuillmonProbeRecord> Table(Monitor& monitor, SensorKind kind) {
    std::vector<QuillmonProbeRecord> table(static_cast<std::size_t>(monitor.Count(kind)));
    monitor.Fill(kind, table.data());
    return table;
  }

  // Exact-name linear search; it returns nullptr when the name is absent, which the tests assert
  // before dereferencing.
  static const QuillmonProbeRecord* Named(const std::vector<QuillmonProbeRecord>& table,
                                          const std::string& name) {
    for (const QuillmonProbeRecord& record : table)
      if (name == record.name) return &record;
    return nullptr;
  }

  // Reads until `done` holds of the kind's table (the daemon reads its chips on its own tick).
  static bool ReadsUntil(Monitor& monitor, SensorKind kind,
                         const std::function<bool(const std::vector<QuillmonProbeRecord>&)>& done) {
    // Polls for up to five seconds and returns whether done ever held.
    return kelvaned::testing::WaitUntil([&] { return done(Table(monitor, kind)); },
                                        std::chrono::seconds(5));
  }

  std::unique_ptr<DaemonHarness> harness_;
};

TEST_P(FixtureSourceTest, ALabelSharedByTwoChipsGetsTheChipAndEveryNameIsDistinct) {
  LayOutFixture("amd-desktop");
  std::unique_ptr<Monitor> monitor = Open();
  for (SensorKind kind : kAllKinds) {
    const auto table = Table(*monitor, kind);
    std::set<std::string> names;
    for (const QuillmonProbeRecord& record : table) names.insert(record.name);
    // The set is as large as the table only if no two records of the kind share a name.
    EXPECT_EQ(names.size(), table.size()) << "kind " << static_cast<int>(kind);
  }
  const auto temperatures = Table(*monitor, SensorKind::Temperature);
  for (const char* name :
       {"Composite · nvme0", "Composite · nvme1", "Sensor 2 · nvme1", "Tctl", "SYSTIN", "edge"})
    EXPECT_NE(Named(temperatures, name), nullptr) << name;
  // The full identity of each, for the information panel.
  std::map<std::string, std::string> identities;
  // Identity takes the record's index within the kind's table; a missing identity is recorded as
  // an empty string.
  for (std::size_t i = 0; i < temperatures.size(); ++i)
    identities[temperatures[i].name] =
        monitor->Identity(SensorKind::Temperature, static_cast<std::int32_t>(i)).value_or("");
  EXPECT_EQ(identities["Composite · nvme0"], "nvme-pci-0100/temp1");
  EXPECT_EQ(identities["Composite · nvme1"], "nvme-pci-0200/temp1");
  EXPECT_EQ(identities["SYSTIN"], "nct6798-isa-0290/temp1");
  // amd-desktop has 13 temperatures, so index 13 is one past the end and yields no identity.
  EXPECT_EQ(monitor->Identity(SensorKind::Temperature, 13), std::nullopt);
  const auto fans = Table(*monitor, SensorKind::Fan);
  EXPECT_NE(Named(fans, "fan1 · amdgpu0"), nullptr);
  EXPECT_NE(Named(fans, "fan1 · nct6798-0"), nullptr);
  EXPECT_NE(Named(fans, "fan2"), nullptr);
  // Real chips, through either source, are not simulated.
  EXPECT_FALSE(monitor->Simulated());
}

TEST_P(FixtureSourceTest, AValueOutsideTheChipsLimitsWarnsWithoutAnAlarm) {
  LayOutFixture("over-limits");
  std::unique_ptr<Monitor> monitor = Open();
  const auto temperatures = Table(*monitor, SensorKind::Temperature);
  const QuillmonProbeRecord* hot = Named(temperatures, "SYSTIN");
  ASSERT_NE(hot, nullptr);
  // 127 degrees in tenths; the fixture raises no alarm, so the warning comes from the limit and
  // the status stays ok.
  EXPECT_EQ(hot->value, 1270);
  EXPECT_EQ(hot->warning, 1);
  EXPECT_EQ(hot->reserved[0], QUILLMON_STATUS_OK);
  ASSERT_NE(Named(temperatures, "CPUTIN"), nullptr);
  // CPUTIN on the same chip stays within its limits and does not warn.
  EXPECT_EQ(Named(temperatures, "CPUTIN")->warning, 0);

  const auto voltages = Table(*monitor, SensorKind::Voltage);
  ASSERT_NE(Named(voltages, "in2"), nullptr);
  EXPECT_EQ(Named(voltages, "in2")->warning, 1);
  EXPECT_EQ(Named(voltages, "in3")->warning, 0);
  const auto fans = Table(*monitor, SensorKind::Fan);
  ASSERT_NE(Named(fans, "fan3"), nullptr);
  EXPECT_EQ(Named(fans, "fan3")->warning, 1);
  EXPECT_EQ(Named(fans, "fan4")->warning, 0);
}

TEST_P(FixtureSourceTest, AFailingSensorKeepsItsPlaceFromTheStartAndLaterAndRecovers) {
  const HwmonFixture fixture = LayOutFixture("failing");
  std::unique_ptr<Monitor> monitor = Open();
  const auto first = Table(*monitor, SensorKind::Temperature);
  // The same count as on amd-desktop, so the failed sensor has not dropped out.
  ASSERT_EQ(first.size(), 13u);  // as many as on the desktop that reads
  const QuillmonProbeRecord* aux = Named(first, "AUXTIN0");
  ASSERT_NE(aux, nullptr);
  EXPECT_EQ(aux->reserved[0], QUILLMON_STATUS_FAILED);
  // The failed status alone raises the warning.
  EXPECT_EQ(aux->warning, 1);
  const std::string later = "Sensor 1 · nvme1";
  ASSERT_NE(Named(first, later), nullptr);
  EXPECT_EQ(Named(first, later)->reserved[0], QUILLMON_STATUS_OK);

  // FailLater makes the sensor named in later stop reading; the daemon reads on its own tick,
  // hence the wait rather than one read.
  kelvane::fixtures::FailLater(fixture);
  EXPECT_TRUE(ReadsUntil(*monitor, SensorKind::Temperature, [&](const auto& table) {
    // The table must keep its 13 records, with the sensor still under its name, failed and
    // warning.
    return table.size() == 13u && Named(table, later)->reserved[0] == QUILLMON_STATUS_FAILED &&
           Named(table, later)->warning == 1;
  }));

  // After Recover the sensor must read again, with status ok, no warning and the value 439 in
  // tenths.
  kelvane::fixtures::Recover(fixture);
  EXPECT_TRUE(ReadsUntil(*monitor, SensorKind::Temperature, [&](const auto& table) {
    const QuillmonProbeRecord* back = Named(table, later);
    return back->reserved[0] == QUILLMON_STATUS_OK && back->warning == 0 && back->value == 439;
  }));
}

// Each FixtureSourceTest runs once on libsensors in this process and once on the daemon.
INSTANTIATE_TEST_SUITE_P(Sources, FixtureSourceTest, ::testing::Values("sensors", "daemon"));

// The daemon on its simulated board: the library says its readings are simulated, so the window
// writes DEMO.
TEST(DaemonBackendTest, TheDaemonsSimulatedBoardIsSimulated) {
  DaemonHarness harness;
  kelvaned::testing::WriteText(harness.Folder() / "kelvaned.conf", "[daemon]\n");
  // The sim backend reads no sysfs, so this test enters no private view.
  harness.StartDaemon({"--backend", "sim"});
  Monitor monitor(std::make_unique<DaemonSource>(std::make_unique<DaemonClient>()), "");
  // A positive count shows the daemon answered before Simulated is asked.
  EXPECT_GT(monitor.Count(SensorKind::Temperature), 0);
  EXPECT_TRUE(monitor.Simulated());
  EXPECT_EQ(harness.StopDaemon(SIGTERM), 0);
  // Gone: nothing says it is simulated any more, until it answers again.
  std::vector<QuillmonProbeRecord> table(
      static_cast<std::size_t>(monitor.Count(SensorKind::Temperature)));
  // Waits DaemonSource::kSnapshotLife so that span has passed since the daemon last answered
  // before the Fill below reads again.
  std::this_thread::sleep_for(DaemonSource::kSnapshotLife);
  monitor.Fill(SensorKind::Temperature, table.data());
  // With the daemon gone, Simulated turns false.
  EXPECT_FALSE(monitor.Simulated());
}

}  // namespace
}  // namespace quillmon
