/*
 * Binds fan readings to the shared probe tables. BiosName looks up a fan's firmware name by
 * scanning item group 6 for the item whose id equals the fan's Id.
 */
#include "hw/FanSensor.h"

#include "hw/BiosGroupReader.h"

namespace dali {
namespace {

constexpr int kFanNameGroup = 6;

}  // namespace

FanSensorImpNew::FanSensorImpNew(ProbeTables& tables) : RecordSensorImp(tables, ProbeKind::Fan) {}

std::string FanSensorImpNew::BiosName(unsigned index) {
  const auto id = static_cast<std::uint32_t>(Id(index));
  BiosGroupReader reader;
  if (!reader.Open(kFanNameGroup)) return {};
  for (; !reader.IsDone(); reader.Next()) {
    // CreateItem builds from the description just loaded for this item; an item that failed to
    // load has id 0, which only matches a fan whose Id is 0.
    if (reader.ItemId() == id) return reader.CreateItem()->Name();
  }
  return {};
}

FanSensor& FanSensor::Instance() {
  static FanSensor* instance =
      new FanSensor(std::make_unique<FanSensorImpNew>(ProbeTables::Global()));
  return *instance;
}

}  // namespace dali
