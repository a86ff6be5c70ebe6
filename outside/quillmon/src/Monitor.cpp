/*
 * Fixes the list of sensors of each kind on first use, and refreshes a kind's readings each time
 * its table is filled. It merges the caller's per-sensor overrides (alert, name, two settings)
 * into a state file that other programs share. The loaded file seeds state_. Fill records in
 * callerView_ what each sensor looked like to the caller. Take compares handed-back records with
 * that view and writes only the changed fields, under a file lock, onto what the file holds at
 * that moment. Save then replaces state_ with the merged file content.
 */
#include "Monitor.h"

#include "core/support/AtomicFile.h"
#include "DistinctNames.h"
#include "core/support/LockedUpdate.h"

#include <algorithm>
#include <bitset>
#include <map>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace quillmon {
namespace {

// The state file is read only up to 1 MiB.
constexpr std::size_t kMaxStateFileBytes = 1 << 20;
constexpr std::int32_t kFirstFanNameItem = 0x06080001;

// A read error, a damaged file and an absent file all give empty state. Only the first two are
// reported.
SensorState LoadState(const std::filesystem::path& file) {
  auto text = core::ReadFileIfPresent(file, kMaxStateFileBytes);
  if (!text) {
    std::fprintf(stderr,
                 "quillmon: %s; starting from the defaults, and no setting is saved over the "
                 "file\n",
                 text.Error().c_str());
    return {};
  }
  if (!text.Value()) return {};
  auto state = ParseSensorState(*text.Value());
  if (!state) {
    std::fprintf(stderr,
                 "quillmon: the state file %s is damaged (%s); starting from the defaults and "
                 "leaving the file alone until a setting changes, when it is kept as a numbered "
                 ".corrupt copy\n",
                 file.c_str(), state.Error().c_str());
    return {};
  }
  return std::move(state.Value());
}

// The state as the file holds it now; a damaged file is kept as a numbered copy first.
core::Expected<SensorState> StateOnDisk(const std::filesystem::path& file,
                                        const std::optional<std::string>& text) {
  // No file yet: start from empty state.
  if (!text) return SensorState{};
  auto state = ParseSensorState(*text);
  if (state) return std::move(state.Value());
  auto kept = core::KeepDamagedCopy(file, *text);
  // When the damaged copy cannot be kept, the save fails instead of writing over the only copy.
  if (!kept)
    return core::Failure{"the state file " + file.string() + " is damaged (" + state.Error() +
                         ") and " + kept.Error()};
  std::fprintf(stderr, "quillmon: the damaged state file %s is kept as %s\n", file.c_str(),
               kept.Value().c_str());
  return SensorState{};
}

std::string NameOf(const QuillmonProbeRecord& record) {
  // Stops at the first null or at the field's last byte, so a name the caller left unterminated
  // still ends inside the array.
  return std::string(record.name, ::strnlen(record.name, sizeof record.name - 1));
}

// Which of the four fields of SensorOverrides: alert, name, setting1, setting2.
using FieldSet = std::bitset<4>;

FieldSet ChangedFields(const SensorOverrides& before, const SensorOverrides& after) {
  FieldSet changed;
  changed[0] = before.alertEnabled != after.alertEnabled;
  changed[1] = before.name != after.name;
  changed[2] = before.setting1 != after.setting1;
  changed[3] = before.setting2 != after.setting2;
  return changed;
}

// Only the marked fields are copied, so fields another program changed in the file survive.
void CopyFields(const SensorOverrides& from, FieldSet fields, SensorOverrides& to) {
  if (fields[0]) to.alertEnabled = from.alertEnabled;
  if (fields[1]) to.name = from.name;
  if (fields[2]) to.setting1 = from.setting1;
  if (fields[3]) to.setting2 = from.setting2;
}

template <typename T>
std::optional<T> UnlessDefault(T value, const T& defaultValue) {
  if (value == defaultValue) return std::nullopt;
  return value;
}

}  // namespace

Monitor::Monitor(std::unique_ptr<SensorSource> source, std::filesystem::path stateFile)
    : source_(std::move(source)), stateFile_(std::move(stateFile)), state_(LoadState(stateFile_)) {
  // Temporaries left by an interrupted write are removed, but only when there is a state file.
  if (!stateFile_.empty()) core::RemoveOrphanTemporaries(stateFile_);
}

std::int32_t Monitor::IdOf(SensorKind kind, std::size_t index) {
  // Fans count up from their own base. Other kinds put the kind's value in the top byte and a
  // 1-based index below it: kind value 1 at index 4 gives 0x01000005.
  if (kind == SensorKind::Fan) return kFirstFanNameItem + static_cast<std::int32_t>(index);
  return (static_cast<std::int32_t>(kind) << 24) | static_cast<std::int32_t>(index + 1);
}

void Monitor::FixSensorsOnce() {
  if (fixed_) return;
  fixed_ = true;
  // All three kinds are read once and their names made distinct on this first list. Later
  // refreshes keep the list's length and order.
  for (SensorKind kind : kAllKinds) sensors_[KindSlot(kind)] = source_->Read(kind);
  MakeNamesDistinct(sensors_);
}

void Monitor::Refresh(SensorKind kind) {
  std::vector<SensorReading>& sensors = sensors_[KindSlot(kind)];
  std::unordered_map<std::string, SensorReading> fresh;
  // emplace does not overwrite, so when two readings share a key the first one is kept.
  for (SensorReading& reading : source_->Read(kind)) fresh.emplace(reading.key, std::move(reading));
  // A sensor that went missing keeps its place and its last value and reads as failed; one that
  // appeared is not shown, since callers sized their tables at the first count.
  for (SensorReading& sensor : sensors) {
    auto found = fresh.find(sensor.key);
    if (found != fresh.end()) {
      // The names were made distinct once, when the list was fixed; they stay so.
      std::string name = std::move(sensor.name);
      sensor = std::move(found->second);
      sensor.name = std::move(name);
    } else {
      // The old value stays; only the status says it failed.
      sensor.status = ReadingStatus::Failed;
    }
  }
}

std::int32_t Monitor::Count(SensorKind kind) {
  FixSensorsOnce();
  return static_cast<std::int32_t>(sensors_[KindSlot(kind)].size());
}

std::int32_t Monitor::Fill(SensorKind kind, QuillmonProbeRecord* table) {
  FixSensorsOnce();
  Refresh(kind);
  const std::vector<SensorReading>& sensors = sensors_[KindSlot(kind)];
  for (std::size_t i = 0; i < sensors.size(); ++i) {
    const SensorReading& sensor = sensors[i];
    auto state = state_.find({kind, sensor.key});
    const SensorOverrides overrides = state != state_.end() ? state->second : SensorOverrides{};
    // What the caller first sees of a sensor is what it will hand back unless it changes it.
    callerView_.try_emplace({kind, sensor.key}, overrides);
    QuillmonProbeRecord record{};
    record.id = IdOf(kind, i);
    record.value = sensor.value;
    // Any status other than Ok also raises the warning. The status number goes into reserved[0]
    // for callers that tell the cases apart.
    record.warning = sensor.warning || sensor.status != ReadingStatus::Ok ? 1 : 0;
    record.reserved[0] = static_cast<std::int32_t>(sensor.status);
    // Without an override, the settings show the chip's limits and the alert is on.
    record.setting1 = overrides.setting1.value_or(sensor.limits.low);
    record.setting2 = overrides.setting2.value_or(sensor.limits.high);
    record.alertEnabled = overrides.alertEnabled.value_or(true) ? 1 : 0;
    const std::string name = overrides.name.value_or(sensor.name);
    // The record was zeroed, so copying at most size - 1 bytes always leaves a null terminator.
    std::memcpy(record.name, name.data(), std::min(name.size(), sizeof record.name - 1));
    table[i] = record;
  }
  return static_cast<std::int32_t>(sensors.size());
}

std::optional<std::string> Monitor::Identity(SensorKind kind, std::int32_t index) {
  FixSensorsOnce();
  const std::vector<SensorReading>& sensors = sensors_[KindSlot(kind)];
  if (index < 0 || static_cast<std::size_t>(index) >= sensors.size()) return std::nullopt;
  return sensors[static_cast<std::size_t>(index)].key;
}

bool Monitor::Simulated() {
  FixSensorsOnce();
  return source_->Simulated();
}

core::Expected<std::int32_t> Monitor::Take(SensorKind kind, const QuillmonProbeRecord* table) {
  FixSensorsOnce();
  const std::vector<SensorReading>& sensors = sensors_[KindSlot(kind)];
  // Only the fields this caller changed since it last saw them are written, onto what the file
  // holds now, so that another program sharing the file keeps its own changes, even when this
  // caller hands back whole tables read before them.
  std::map<SensorStateKey, std::pair<SensorOverrides, FieldSet>> changes;
  for (std::size_t i = 0; i < sensors.size(); ++i) {
    const SensorReading& sensor = sensors[i];
    // The table must hold at least as many records as Count returned, one per fixed sensor.
    const QuillmonProbeRecord& record = table[i];
    SensorOverrides taken;
    taken.alertEnabled = UnlessDefault(record.alertEnabled != 0, true);
    taken.name = UnlessDefault(NameOf(record), sensor.name);
    taken.setting1 = UnlessDefault(record.setting1, sensor.limits.low);
    taken.setting2 = UnlessDefault(record.setting2, sensor.limits.high);
    SensorStateKey key{kind, sensor.key};
    // Fields are compared with what this caller last saw, not with the file. Suppose the caller
    // saw setting1 unset, another program then set it to 500, and the caller hands back setting1
    // unchanged: nothing is written for it.
    const SensorOverrides seen = CallerView(key);
    const FieldSet changed = ChangedFields(seen, taken);
    if (changed.any()) changes[key] = {taken, changed};
  }
  if (!changes.empty()) {
    core::Status saved = Save([&changes](SensorState& state) {
      for (const auto& [key, change] : changes) {
        // Starts from what the file holds now, read under the lock.
        SensorOverrides merged = state.count(key) ? state[key] : SensorOverrides{};
        CopyFields(change.first, change.second, merged);
        // A sensor whose fields are all back at their defaults is removed from the file.
        if (merged.IsEmpty())
          state.erase(key);
        else
          state[key] = merged;
      }
    });
    // On failure callerView_ is left alone, so the same changes are tried again on the next Take.
    if (!saved) return core::Failure{saved.Error()};
    for (const auto& [key, change] : changes) callerView_[key] = change.first;
  }
  return static_cast<std::int32_t>(sensors.size());
}

core::Status Monitor::RestoreDefaults() {
  core::Status saved = Save([](SensorState& state) { state.clear(); });
  // The view is cleared only once the file is written, so later Takes compare against the stored
  // state rather than old views.
  if (saved) callerView_.clear();
  return saved;
}

SensorOverrides Monitor::CallerView(const SensorStateKey& key) const {
  // A sensor the caller has never been shown falls back to the stored state.
  if (auto seen = callerView_.find(key); seen != callerView_.end()) return seen->second;
  auto stored = state_.find(key);
  return stored != state_.end() ? stored->second : SensorOverrides{};
}

core::Status Monitor::Save(const std::function<void(SensorState&)>& change) {
  SensorState saved;
  // The lambda gets the file's current text, or none when there is no file, and returns the text
  // to write.
  core::Status written = core::UpdateFileLocked(
      stateFile_, kMaxStateFileBytes,
      [&](const std::optional<std::string>& text) -> core::Expected<std::string> {
        auto state = StateOnDisk(stateFile_, text);
        if (!state) return core::Failure{state.Error()};
        // The change is applied inside the locked update, to the file's current state rather than
        // to state_.
        change(state.Value());
        saved = state.Value();
        return SerializeSensorState(saved);
      });
  if (!written) return core::Failure{"the setting is not saved: " + written.Error()};
  // What the file holds now, with the other programs' changes too.
  state_ = std::move(saved);
  return core::Done{};
}

}  // namespace quillmon
