#include "Monitor.h"

#include "AtomicFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace quillmon {
namespace {

constexpr std::size_t kMaxStateFileBytes = 1 << 20;
constexpr std::int32_t kFirstFanNameItem = 0x06080001;

SensorState LoadState(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return {};
  auto text = outside::ReadWholeFile(file, kMaxStateFileBytes);
  if (!text) {
    std::fprintf(stderr, "quillmon: %s; starting from the defaults\n", text.Error().c_str());
    return {};
  }
  auto state = ParseSensorState(text.Value());
  if (!state) {
    std::fprintf(stderr,
                 "quillmon: the state file %s is damaged (%s); starting from the defaults and "
                 "leaving the file alone until a setting changes\n",
                 file.c_str(), state.Error().c_str());
    return {};
  }
  return std::move(state.Value());
}

std::string NameOf(const QuillmonProbeRecord& record) {
  return std::string(record.name, ::strnlen(record.name, sizeof record.name - 1));
}

template <typename T>
std::optional<T> UnlessDefault(T value, const T& defaultValue) {
  if (value == defaultValue) return std::nullopt;
  return value;
}

}  // namespace

Monitor::Monitor(std::unique_ptr<SensorSource> source, std::filesystem::path stateFile)
    : source_(std::move(source)), stateFile_(std::move(stateFile)), state_(LoadState(stateFile_)) {}

std::int32_t Monitor::IdOf(SensorKind kind, std::size_t index) {
  if (kind == SensorKind::Fan) return kFirstFanNameItem + static_cast<std::int32_t>(index);
  return (static_cast<std::int32_t>(kind) << 24) | static_cast<std::int32_t>(index + 1);
}

void Monitor::FixSensorsOnce() {
  if (fixed_) return;
  fixed_ = true;
  for (SensorKind kind : kAllKinds) sensors_[KindSlot(kind)] = source_->Read(kind);
}

void Monitor::Refresh(SensorKind kind) {
  std::vector<SensorReading>& sensors = sensors_[KindSlot(kind)];
  std::unordered_map<std::string, SensorReading> fresh;
  for (SensorReading& reading : source_->Read(kind)) fresh.emplace(reading.key, std::move(reading));
  // A sensor that went missing keeps its last reading; one that appeared is not shown, since
  // callers sized their tables at the first count.
  for (SensorReading& sensor : sensors) {
    auto found = fresh.find(sensor.key);
    if (found != fresh.end()) sensor = std::move(found->second);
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
    QuillmonProbeRecord record{};
    record.id = IdOf(kind, i);
    record.value = sensor.value;
    record.warning = sensor.warning ? 1 : 0;
    record.setting1 = overrides.setting1.value_or(sensor.limits.low);
    record.setting2 = overrides.setting2.value_or(sensor.limits.high);
    record.alertEnabled = overrides.alertEnabled.value_or(true) ? 1 : 0;
    const std::string name = overrides.name.value_or(sensor.name);
    std::memcpy(record.name, name.data(), std::min(name.size(), sizeof record.name - 1));
    table[i] = record;
  }
  return static_cast<std::int32_t>(sensors.size());
}

outside::Expected<std::int32_t> Monitor::Take(SensorKind kind, const QuillmonProbeRecord* table) {
  FixSensorsOnce();
  const std::vector<SensorReading>& sensors = sensors_[KindSlot(kind)];
  bool changed = false;
  for (std::size_t i = 0; i < sensors.size(); ++i) {
    const SensorReading& sensor = sensors[i];
    const QuillmonProbeRecord& record = table[i];
    SensorOverrides taken;
    taken.alertEnabled = UnlessDefault(record.alertEnabled != 0, true);
    taken.name = UnlessDefault(NameOf(record), sensor.name);
    taken.setting1 = UnlessDefault(record.setting1, sensor.limits.low);
    taken.setting2 = UnlessDefault(record.setting2, sensor.limits.high);
    SensorStateKey key{kind, sensor.key};
    auto existing = state_.find(key);
    const SensorOverrides before = existing != state_.end() ? existing->second : SensorOverrides{};
    if (taken == before) continue;
    changed = true;
    if (taken.IsEmpty())
      state_.erase(key);
    else
      state_[key] = taken;
  }
  if (changed) {
    outside::Status saved = Save();
    if (!saved) return outside::Failure{saved.Error()};
  }
  return static_cast<std::int32_t>(sensors.size());
}

outside::Status Monitor::RestoreDefaults() {
  state_.clear();
  return Save();
}

outside::Status Monitor::Save() const {
  return outside::WriteFileAtomically(stateFile_, SerializeSensorState(state_));
}

}  // namespace quillmon
