/*
 * Holds the process-wide copy of the monitor's tables. LoadProbes binds the library, sizes each
 * kind once from GetData's count, fills the probe records and mirrors their changeable fields into
 * the application records. WriteProbes goes the other way: it copies the application records into
 * the probe records and then hands each kind to SetData. All three kinds live in one array,
 * indexed by kind number minus two.
 */
#include "hw/ProbeTables.h"

#include <cstdio>
#include <cstring>

namespace dali {
namespace {

const char* KindName(ProbeKind kind) {
  switch (kind) {
    case ProbeKind::Voltage:
      return "voltage";
    case ProbeKind::Temperature:
      return "temperature";
    case ProbeKind::Fan:
      return "fan";
  }
  return "unknown";
}

// A name copied with a terminator, even when the library left none.
void CopyName(char (&to)[kProbeNameSize], const char (&from)[kProbeNameSize]) {
  // strnlen stops at 31, so a name that fills all 32 bytes with no terminator loses its last byte.
  // The memset zeroes the rest; for a length of 5 it clears bytes 5 to 31.
  const std::size_t length = strnlen(from, kProbeNameSize - 1);
  std::memcpy(to, from, length);
  std::memset(to + length, 0, kProbeNameSize - length);
}

}  // namespace

ProbeTables::ProbeTables(Binder binder) : binder_(std::move(binder)) {}

ProbeTables& ProbeTables::Global() {
  // The tables are allocated and never deleted, so the references and record pointers handed out
  // stay valid until the process exits.
  static ProbeTables* tables = new ProbeTables(BindHardwareMonitor);
  return *tables;
}

ProbeTables::KindTable& ProbeTables::Table(ProbeKind kind) {
  // Voltage 2, Temperature 3 and Fan 4 map to slots 0, 1 and 2, so only these three kinds may be
  // passed.
  return tables_[static_cast<std::size_t>(kind) - 2];
}

const ProbeTables::KindTable& ProbeTables::Table(ProbeKind kind) const {
  return tables_[static_cast<std::size_t>(kind) - 2];
}

int ProbeTables::Count(ProbeKind kind) const { return Table(kind).count; }

ProbeDataA* ProbeTables::Probe(ProbeKind kind, int index) { return &Table(kind).probes[index]; }

AppSensorData* ProbeTables::App(ProbeKind kind, int index) { return &Table(kind).apps[index]; }

bool ProbeTables::LoadProbes() {
  // A failed bind leaves functions_ empty, so the next LoadProbes calls the binder again.
  if (!functions_) functions_ = binder_();
  if (!functions_) return false;
  // The sizes are fixed by the first successful load, and later loads re-read into the same
  // arrays. The pointers SensorRecords keeps therefore stay valid.
  if (!allocated_) Allocate();
  ReadProbes();
  CopyProbesToApps();
  return true;
}

void ProbeTables::Allocate() {
  for (ProbeKind kind : kProbeKinds) {
    KindTable& table = Table(kind);
    const std::int32_t reported = functions_->GetData(static_cast<std::int32_t>(kind), nullptr);
    // A negative count, or one above kMaxRecordsPerKind, empties the kind instead of sizing an
    // array from it.
    if (reported < 0 || reported > kMaxRecordsPerKind) {
      std::fprintf(stderr,
                   "Kelvane: the hardware monitor reports %d %s sensors; showing none of them.\n",
                   reported, KindName(kind));
      table.count = 0;
    } else {
      table.count = reported;
    }
    // Zeroed, so a record the library leaves alone still reads as an empty sensor.
    table.probes = std::make_unique<ProbeDataA[]>(table.count);
    table.apps = std::make_unique<AppSensorData[]>(table.count);
  }
  allocated_ = true;
}

void ProbeTables::ReadProbes() {
  if (!functions_ || !allocated_) return;
  for (ProbeKind kind : kProbeKinds) {
    KindTable& table = Table(kind);
    // An empty kind is skipped, so the library is only asked to fill tables that have at least one
    // record.
    if (table.count > 0) functions_->GetData(static_cast<std::int32_t>(kind), table.probes.get());
  }
}

void ProbeTables::CopyProbesToApps() {
  for (ProbeKind kind : kProbeKinds) {
    KindTable& table = Table(kind);
    for (int i = 0; i < table.count; ++i) {
      const ProbeDataA& probe = table.probes[i];
      AppSensorData& app = table.apps[i];
      app.setting1 = probe.setting1;
      app.setting2 = probe.setting2;
      app.alertEnabled = probe.alertEnabled;
      CopyName(app.name, probe.name);
    }
  }
}

bool ProbeTables::WriteProbes() {
  if (!functions_ || !allocated_) return false;
  for (ProbeKind kind : kProbeKinds) {
    KindTable& table = Table(kind);
    for (int i = 0; i < table.count; ++i) {
      ProbeDataA& probe = table.probes[i];
      const AppSensorData& app = table.apps[i];
      probe.setting1 = app.setting1;
      probe.setting2 = app.setting2;
      probe.alertEnabled = app.alertEnabled;
      CopyName(probe.name, app.name);
    }
  }
  // The library answers a negative code when it could not keep the change (its state file).
  bool kept = true;
  // Every kind is sent even after one fails, so a refused voltage table does not stop the fan and
  // temperature tables from being written.
  for (ProbeKind kind : kProbeKinds) {
    KindTable& table = Table(kind);
    if (table.count > 0 &&
        functions_->SetData(static_cast<std::int32_t>(kind), table.probes.get()) < 0)
      kept = false;
  }
  return kept;
}

}  // namespace dali
