// The persisted sensor order forgets what is long gone and unused, within a cap; the daemon's
// backend keeps what its state refers to, and the weight slots never let a gone sensor push out
// one that is there.
#include "SettingsStore.h"
#include "OrderedBackend.h"
#include "core/support/SensorOrder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdlib.h>

namespace kelvaned {
namespace {

using core::OrderedSensor;
using core::SensorOrder;
using Clock = std::chrono::system_clock;
using Days = std::chrono::duration<long, std::ratio<86400>>;

class Folder {
 public:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvaned-order-XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

OrderedSensor Temperature(const std::string& identity) {
  return {identity, "temperature", identity};
}

std::vector<OrderedSensor> Numbered(const std::string& prefix, int from, int to) {
  std::vector<OrderedSensor> sensors;
  for (int i = from; i < to; ++i) sensors.push_back(Temperature(prefix + std::to_string(i)));
  return sensors;
}

std::set<std::string> Identities(const SensorOrder& order) {
  std::set<std::string> identities;
  for (const OrderedSensor& entry : order.Entries()) identities.insert(entry.identity);
  return identities;
}

SensorOrder::Sighting At(Clock::time_point now, std::string referred = "", bool mayForget = true) {
  SensorOrder::Sighting sighting;
  sighting.now = now;
  sighting.referred = [referred](const std::string& identity) { return identity == referred; };
  sighting.mayForget = mayForget;
  return sighting;
}

TEST(SensorOrderForgettingTest, AGoneSensorNothingRefersToIsForgottenAfterThirtyDays) {
  Folder folder;
  const auto file = folder / "sensors.order";
  const Clock::time_point start = Clock::time_point(std::chrono::seconds(1'700'000'000));
  const auto a = Temperature("k10temp-pci-00c3/temp1"), b = Temperature("amdgpu-pci-0300/temp1"),
             c = Temperature("nvme-pci-0100/temp1");
  {
    SensorOrder order(file);
    ASSERT_TRUE(order.Learn({a, b, c}, At(start)));
    ASSERT_TRUE(order.Learn({a}, At(start + std::chrono::hours(1))));
  }
  // The time each went missing is in the file, for the next start to go on from.
  SensorOrder order(file);
  EXPECT_EQ(order.GoneSince(b.identity), start + std::chrono::hours(1));
  EXPECT_EQ(order.GoneSince(a.identity), std::nullopt);
  EXPECT_NE(Read(file).find("\"amdgpu-pci-0300/temp1\" \"temperature\" \"amdgpu-pci-0300/temp1\""
                            " gone 1700003600\n"),
            std::string::npos)
      << Read(file);

  ASSERT_TRUE(order.Learn({a}, At(start + Days(29), b.identity)));
  EXPECT_EQ(order.Entries().size(), 3u);
  // While what refers to sensors is not known, nothing goes.
  ASSERT_TRUE(order.Learn({a}, At(start + Days(31), "", false)));
  EXPECT_EQ(order.Entries().size(), 3u);
  ASSERT_TRUE(order.Learn({a}, At(start + Days(31), b.identity)));
  EXPECT_EQ(Identities(order), (std::set<std::string>{a.identity, b.identity}));
  EXPECT_EQ(Identities(SensorOrder(file)), Identities(order));

  // Back again: no longer gone, in its old place.
  ASSERT_TRUE(order.Learn({b, a}, At(start + Days(32))));
  EXPECT_EQ(order.GoneSince(b.identity), std::nullopt);
  EXPECT_EQ(order.Entries()[1], b);
}

TEST(SensorOrderForgettingTest, PastTheCapTheLongestGoneUnreferencedGoFirst) {
  SensorOrder order("");
  const Clock::time_point start = Clock::now();
  const std::size_t cap = SensorOrder::kMostEntries;
  const std::vector<OrderedSensor> all = Numbered("s", 0, 1100);
  ASSERT_TRUE(order.Learn(all, At(start)));
  EXPECT_EQ(order.Entries().size(), 1100u);  // all there: nothing may go

  // s0..s99 go missing together: the later learnt of them go first, the referred one stays.
  std::vector<OrderedSensor> present(all.begin() + 100, all.end());
  ASSERT_TRUE(order.Learn(present, At(start + Days(1), "s99")));
  std::set<std::string> kept = Identities(order);
  EXPECT_EQ(kept.size(), cap);
  for (const char* identity : {"s0", "s22", "s99", "s100", "s1099"})
    EXPECT_TRUE(kept.count(identity)) << identity;
  for (const char* identity : {"s23", "s98"}) EXPECT_FALSE(kept.count(identity)) << identity;

  // A day later s100..s149 go and 50 new ones come: the longer gone are dropped first.
  present.erase(present.begin(), present.begin() + 50);
  const std::vector<OrderedSensor> added = Numbered("n", 0, 50);
  present.insert(present.end(), added.begin(), added.end());
  ASSERT_TRUE(order.Learn(present, At(start + Days(2), "s99")));
  kept = Identities(order);
  EXPECT_EQ(kept.size(), cap);
  for (const char* identity : {"s99", "s100", "s122", "n0", "n49"})
    EXPECT_TRUE(kept.count(identity)) << identity;
  for (const char* identity : {"s0", "s22", "s123", "s149"})
    EXPECT_FALSE(kept.count(identity)) << identity;
}

TEST(SensorOrderForgettingTest, AnEarlierFileIsReadAndAReaderOfOneKindMissesNoOtherKind) {
  Folder folder;
  const auto file = folder / "sensors.order";
  std::ofstream(file) << "kelvane-sensor-order 1\n"
                         "sensor \"chip/temp1\" \"temperature\" \"CPU\"\n"
                         "sensor \"chip/fan1\" \"fan\" \"CPU Fan\"\nend\n";
  SensorOrder order(file);
  ASSERT_TRUE(order.Problems().empty());
  ASSERT_EQ(order.Entries().size(), 2u);
  SensorOrder::Sighting fans;
  fans.onlyKind = "fan";
  ASSERT_TRUE(order.Learn({{"chip/fan1", "fan", "CPU Fan"}}, fans));
  EXPECT_EQ(order.GoneSince("chip/temp1"), std::nullopt);
  ASSERT_TRUE(order.Learn({}, fans));
  EXPECT_NE(order.GoneSince("chip/fan1"), std::nullopt);
  EXPECT_EQ(order.GoneSince("chip/temp1"), std::nullopt);
  EXPECT_EQ(Read(file).rfind("kelvane-sensor-order 2\n", 0), 0u);
}

// A backend that has what the test gives it.
class FixedBackend final : public Backend {
 public:
  explicit FixedBackend(std::vector<SensorReading> sensors) : sensors_(std::move(sensors)) {}
  const char* Name() const override { return "fixed"; }
  void Refresh(std::chrono::milliseconds) override {}
  const std::vector<SensorReading>& Sensors() const override { return sensors_; }
  const std::vector<OutputDescription>& Outputs() const override { return outputs_; }
  PwmOutput* Output(const std::string&) override { return nullptr; }

 private:
  std::vector<SensorReading> sensors_;
  std::vector<OutputDescription> outputs_;
};

TEST(SensorOrderForgettingTest, TheDaemonKeepsWhatItsStateRefersTo) {
  Folder folder;
  const auto file = folder / "sensors.order";
  const auto longAgo =
      std::chrono::duration_cast<std::chrono::seconds>((Clock::now() - Days(40)).time_since_epoch())
          .count();
  std::ofstream(file) << "kelvane-sensor-order 2\n"
                         "sensor \"gpu/temp1\" \"temperature\" \"edge\" gone "
                      << longAgo
                      << "\n"
                         "sensor \"cpu/temp1\" \"temperature\" \"Tctl\"\n"
                         "sensor \"usb/temp1\" \"temperature\" \"old\" gone "
                      << longAgo << "\nend\n";
  SensorReading cpu{"cpu/temp1", "Tctl", SensorKind::Temperature, 45.0, {}, {}, {}, false};
  OrderedBackend backend(std::make_unique<FixedBackend>(std::vector<SensorReading>{cpu}), file);
  // Before the state is known, every gone sensor is listed, marked gone and without a value.
  ASSERT_EQ(backend.Sensors().size(), 3u);
  EXPECT_TRUE(backend.Sensors()[0].gone);
  EXPECT_FALSE(backend.Sensors()[0].value);
  EXPECT_FALSE(backend.Sensors()[1].gone);

  backend.KeepReferred([](const std::string& sensor) { return sensor == "gpu/temp1"; });
  backend.Refresh(std::chrono::milliseconds(0));
  ASSERT_EQ(backend.Sensors().size(), 2u);
  EXPECT_EQ(backend.Sensors()[0].identity, "gpu/temp1");
  EXPECT_EQ(backend.Sensors()[1].identity, "cpu/temp1");
  EXPECT_EQ(Read(file).find("usb/temp1"), std::string::npos);
}

TEST(SensorOrderForgettingTest, AGoneSensorNeverPushesOneThatIsThereOutOfTheWeightSlots) {
  Folder folder;
  auto slots = [&](int present, const std::string& defaultSource) {
    std::vector<std::string> sources = {"old/temp1"};
    for (int i = 1; i <= present; ++i) sources.push_back("chip/temp" + std::to_string(i));
    SettingsStore service(folder / ("state" + std::to_string(present) + defaultSource),
                          {{"chip/pwm1", "CPU Fan", 38, defaultSource}}, sources, {},
                          {"old/temp1"});
    return service.WeightSlots();
  };
  // Room to spare: the gone sensor keeps its place, so no slot moves when a drive is missing.
  std::vector<std::string> few = slots(3, "chip/temp1");
  EXPECT_EQ(few[0], "old/temp1");
  EXPECT_EQ(few[3], "chip/temp3");
  // Twelve that are there: the gone one gives way.
  std::vector<std::string> full = slots(12, "chip/temp1");
  EXPECT_EQ(full.front(), "chip/temp1");
  EXPECT_EQ(full.back(), "chip/temp12");
  // Unless a control's weights follow it: then it stays, so the weight can be seen and cleared.
  EXPECT_EQ(slots(12, "old/temp1").front(), "old/temp1");
}

}  // namespace
}  // namespace kelvaned
