/*
 * Gives one kind's sensors indexed access to the shared tables. The constructor loads the tables
 * and keeps a pointer to each record. The setters change the application record and write all
 * tables back; when the library refuses, they restore the old value and re-read the probes.
 */
#include "hw/SensorRecords.h"

#include <cstring>

#include "system/Assertion.h"

namespace dali {
namespace {

// The longest prefix of `name` that fits a record and does not end inside a UTF-8 sequence.
std::size_t FittingLength(const std::string& name) {
  // Take a 40-byte name: it is cut to 31 bytes. If byte 31 is a continuation byte (10xxxxxx) whose
  // lead byte is byte 30, length steps back to 30, so that whole character is dropped.
  std::size_t length = std::min(name.size(), kProbeNameSize - 1);
  if (length < name.size())
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
  return length;
}

}  // namespace

SensorRecords::SensorRecords(ProbeTables& tables, ProbeKind kind) : tables_(tables) {
  tables_.LoadProbes();
  count_ = tables_.Count(kind);
  for (int i = 0; i < count_; ++i) {
    // These pointers stay valid because ProbeTables allocates each table only once.
    probes_.push_back(tables_.Probe(kind, i));
    apps_.push_back(tables_.App(kind, i));
  }
}

void SensorRecords::CheckIndex(unsigned index) const {
  KELVANE_ASSERT_TEXT(index < static_cast<unsigned>(Count()), "index < Count()",
                      "src\\norvik\\Sensor");
}

const ProbeDataA& SensorRecords::Probe(unsigned index) const {
  CheckIndex(index);
  return *probes_[index];
}

AppSensorData& SensorRecords::App(unsigned index) {
  CheckIndex(index);
  return *apps_[index];
}

std::string SensorRecords::Name(unsigned index) const {
  const ProbeDataA& probe = Probe(index);
  // strnlen bounds the read at 32 bytes, so a name the library left unterminated still yields at
  // most 32 characters.
  return std::string(probe.name, strnlen(probe.name, kProbeNameSize));
}

int SensorRecords::SetAlertEnabled(unsigned index, bool on) {
  AppSensorData& app = App(index);
  const auto before = app.alertEnabled;
  app.alertEnabled = on ? 1 : 0;
  if (tables_.WriteProbes()) return 0;
  // The probes were filled from the change; read back what the library kept.
  app.alertEnabled = before;
  tables_.ReadProbes();
  return -1;
}

bool SensorRecords::SetName(unsigned index, const std::string& name) {
  AppSensorData& app = App(index);
  char before[sizeof app.name];
  std::memcpy(before, app.name, sizeof before);
  const std::size_t length = FittingLength(name);
  std::memcpy(app.name, name.data(), length);
  std::memset(app.name + length, 0, kProbeNameSize - length);
  if (tables_.WriteProbes()) return true;
  std::memcpy(app.name, before, sizeof before);
  tables_.ReadProbes();
  return false;
}

ReadingStatus SensorRecords::Status(unsigned index) const {
  const std::int32_t status = Probe(index).reserved[0];
  if (status < 0 || status > static_cast<std::int32_t>(ReadingStatus::LostSource))
    return ReadingStatus::Failed;
  return static_cast<ReadingStatus>(status);
}

bool SensorRecords::Refresh() {
  tables_.ReadProbes();
  return true;
}

}  // namespace dali
