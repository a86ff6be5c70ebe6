// The process-wide copy of the hardware monitor's three tables: the probe records as the
// library fills them and the application records of what the program may change.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "hw/HardwareMonitorLibrary.h"
#include "hw/ProbeData.h"

namespace dali {

class ProbeTables {
 public:
  using Binder = std::function<std::optional<HardwareMonitorFunctions>()>;

  // More records than this for one kind is taken as a broken library, not as a board.
  static constexpr int kMaxRecordsPerKind = 1024;

  explicit ProbeTables(Binder binder);
  ProbeTables(const ProbeTables&) = delete;
  ProbeTables& operator=(const ProbeTables&) = delete;

  // The tables of the process, bound to the real library; never destroyed.
  static ProbeTables& Global();

  // Binds the library when it is not bound yet (trying again after a failure), sizes the tables
  // at the first success, reads all three kinds and copies them into the application records.
  // False when the library is absent.
  bool LoadProbes();
  // Re-reads all three kinds. The application records keep what the user changed.
  void ReadProbes();
  // Copies every application record into its probe record and hands all three kinds back;
  // false when the library is missing or did not keep one of them.
  [[nodiscard]] bool WriteProbes();

  bool IsBound() const { return functions_.has_value(); }
  int Count(ProbeKind kind) const;
  ProbeDataA* Probe(ProbeKind kind, int index);
  AppSensorData* App(ProbeKind kind, int index);

 private:
  struct KindTable {
    int count = 0;
    std::unique_ptr<ProbeDataA[]> probes;
    std::unique_ptr<AppSensorData[]> apps;
  };
  KindTable& Table(ProbeKind kind);
  const KindTable& Table(ProbeKind kind) const;
  void Allocate();
  void CopyProbesToApps();

  Binder binder_;
  std::optional<HardwareMonitorFunctions> functions_;
  bool allocated_ = false;
  std::array<KindTable, 3> tables_;
};

}  // namespace dali
