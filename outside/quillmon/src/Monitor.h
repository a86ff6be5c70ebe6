#pragma once
// The library's core: keeps the fixed list of sensors, fills callers' probe tables from the
// source and keeps what callers hand back in the state file.

#include "SensorSource.h"
#include "SensorState.h"
#include "quillmon/quillmon.h"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillmon {

class Monitor {
 public:
  // Reads the state file; a damaged or unreadable one is reported on stderr, left as it is, and
  // the monitor starts from the defaults. Removes temporary files a killed writer left.
  Monitor(std::unique_ptr<SensorSource> source, std::filesystem::path stateFile);

  std::int32_t Count(SensorKind kind);
  // Fills Count(kind) records with fresh readings; returns their number.
  std::int32_t Fill(SensorKind kind, QuillmonProbeRecord* table);
  // Takes the writable fields of Count(kind) records and saves the changed ones, re-reading the
  // state file under its lock; a failure (the file cannot be read or written) changes nothing.
  core::Expected<std::int32_t> Take(SensorKind kind, const QuillmonProbeRecord* table);
  // The sensor's identity ("nvme-pci-0100/temp1": chip and feature); nothing for an index out
  // of range.
  std::optional<std::string> Identity(SensorKind kind, std::int32_t index);
  // Whether the readings come from a simulated board rather than real chips.
  bool Simulated();
  // Drops every change and saves that.
  core::Status RestoreDefaults();

  // A fan's id is its firmware fan-name item id, so the firmware's name for it can be found.
  static std::int32_t IdOf(SensorKind kind, std::size_t index);

 private:
  void FixSensorsOnce();
  void Refresh(SensorKind kind);
  // Applies change to the state file's current content under its lock and keeps the result.
  core::Status Save(const std::function<void(SensorState&)>& change);

  // What the caller last saw or handed back of a sensor: the fields it has not changed since.
  SensorOverrides CallerView(const SensorStateKey& key) const;

  std::unique_ptr<SensorSource> source_;
  std::filesystem::path stateFile_;
  SensorState state_;  // as the state file held it at the last load or save
  SensorState callerView_;
  bool fixed_ = false;
  std::array<std::vector<SensorReading>, 3> sensors_;  // by KindSlot; sizes never change once fixed
};

}  // namespace quillmon
