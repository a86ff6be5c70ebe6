/*
 * Keeps each control's fan settings, placement, pairing and calibration in one state file and
 * answers from the copy in memory. The constructor works out the weight slots, loads the file (or
 * imports the older service's state when it is absent), then works the slots out again now that
 * the loaded weights show which gone sources are still referred to. Every change copies the stored
 * state, applies a checked edit and writes the whole state atomically; the copy replaces the
 * stored state only when the write succeeded, so memory and file stay in step.
 */
#include "SettingsStore.h"

#include "core/fan/SettingRules.h"
#include "core/support/AtomicFile.h"
#include "Log.h"
#include "outside/fancontrol/engine/StateFile.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace kelvaned {
namespace {

constexpr std::size_t kLargestStateFile = 1 << 20;

// Lengths must agree first, then bytes are compared case-insensitively, so "CPU Fan" matches "cpu
// fan".
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Whether the user changed how a fan of the in-process service runs (a name alone does not count):
// such a fan is theirs to have driven, the others stay with the firmware.
bool ChangedFromItsDefault(const fancontrol::ControlState& imported) {
  // The imported control is compared with the default entry of the same name; when no default has
  // that name it counts as changed, and so owned.
  for (const fancontrol::ControlState& fresh : fancontrol::DefaultState().controls)
    if (SameName(fresh.name, imported.name))
      return imported.activeProfile != fresh.activeProfile ||
             imported.userCurve != fresh.userCurve || imported.weights != fresh.weights ||
             imported.ecMode != fresh.ecMode || imported.ecFanStop != fresh.ecFanStop;
  return true;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path stateFile, std::vector<ControlDefaults> controls,
                             std::vector<std::string> temperatureSources,
                             const std::filesystem::path& legacyState,
                             const std::set<std::string>& goneSources)
    : stateFile_(std::move(stateFile)),
      controls_(std::move(controls)),
      temperatureSources_(std::move(temperatureSources)) {
  // Fills the fixed number of weight slots from the temperature sources in order; `referred`
  // decides which gone sources still count as kept.
  auto slotsKeeping = [&](const std::function<bool(const std::string&)>& referred) {
    // A gone source keeps its place (a drive missing one boot moves no slot) while the sources
    // that are there, or referred to, still all fit after it; past that it gives way.
    auto kept = [&](const std::string& source) {
      // Kept means present, or gone but named by a setting.
      return !goneSources.count(source) || referred(source);
    };
    // keptLeft counts the kept sources not yet placed, so the loop knows how many slots must stay
    // free for them.
    std::size_t keptLeft =
        std::count_if(temperatureSources_.begin(), temperatureSources_.end(), kept);
    std::vector<std::string> slots;
    for (const std::string& source : temperatureSources_) {
      if (slots.size() == fancontrol::kTemperatureSources) break;
      if (kept(source)) {
        slots.push_back(source);
        --keptLeft;
      } else if (fancontrol::kTemperatureSources - slots.size() > keptLeft) {
        // A gone, unreferred source still takes a slot while the free slots outnumber the kept
        // sources left: say 4 slots, 1 filled and 2 kept left, 3 > 2 so it is placed; with 2 free
        // and 2 kept left it gives way.
        slots.push_back(source);
      }
    }
    // The loop never overfills, so resize only pads with empty names up to the slot count.
    slots.resize(fancontrol::kTemperatureSources);
    return slots;
  };
  // An import maps the old service's slots, which held sensors that were there.
  slots_ = slotsKeeping([](const std::string&) { return false; });
  Load(legacyState);
  // Done again after Load, since RefersTo reads the loaded or imported weights; a gone source that
  // some control still weighs keeps its slot.
  slots_ = slotsKeeping([this](const std::string& source) { return RefersTo(source); });
}

void SettingsStore::Load(const std::filesystem::path& legacyState) {
  std::error_code error;
  // The older service's state is imported only when there is no state file; an existing but
  // unreadable file never triggers an import.
  if (!std::filesystem::exists(stateFile_, error)) {
    if (!legacyState.empty() && std::filesystem::exists(legacyState, error)) Import(legacyState);
    return;
  }
  auto text = core::ReadWholeFile(stateFile_, kLargestStateFile);
  // A read error and a parse error take the same path: logged, defaults used, and fileRefused_ set
  // so Store moves the file aside before writing over it.
  auto parsed = text ? ParseDaemonState(text.Value()) : core::Failure{text.Error()};
  if (!parsed) {
    Log(stateFile_.string() + ": " + parsed.Error() +
        "; using the defaults (the file is kept aside before the first change is saved)");
    fileRefused_ = true;
    return;
  }
  // Entries the parser skipped are logged but do not refuse the file.
  for (const std::string& skipped : parsed.Value().skipped)
    Log(stateFile_.string() + ": " + skipped + " (left out)");
  stored_ = std::move(parsed.Value().state);
}

void SettingsStore::Import(const std::filesystem::path& legacyState) {
  auto text = core::ReadWholeFile(legacyState, kLargestStateFile);
  auto legacy = text ? fancontrol::ParseState(text.Value()) : core::Failure{text.Error()};
  if (!legacy) {
    Log("not importing " + legacyState.string() + ": " + legacy.Error());
    return;
  }
  const std::vector<std::string> slots = WeightSlots();
  std::size_t imported = 0;
  for (const fancontrol::ControlState& old : legacy.Value().controls) {
    auto control = std::find_if(controls_.begin(), controls_.end(),
                                [&](const auto& c) { return SameName(c.name, old.name); });
    if (control == controls_.end()) continue;
    ControlSettings settings = DefaultSettings(*control);
    settings.displayName = old.displayName;
    settings.activeProfile = old.activeProfile;
    settings.userCurve = old.userCurve;
    settings.ecMode = old.ecMode;
    settings.ecFanStop = old.ecFanStop;
    settings.weights.clear();
    // Old weights are by slot number: slot i maps to the sensor in slots[i], and zero weights and
    // empty slots are dropped, so {0, 60} over slots {"a", "b"} gives {b: 60}.
    for (std::size_t slot = 0; slot < old.weights.size() && slot < slots.size(); ++slot)
      if (old.weights[slot] > 0 && !slots[slot].empty())
        settings.weights[slots[slot]] = old.weights[slot];
    // When nothing maps, the control keeps its default source rather than having no weights.
    if (settings.weights.empty()) settings.weights = DefaultSettings(*control).weights;
    // A fan counts as the user's only when they had changed it in the older service; untouched
    // fans stay with the firmware.
    settings.owned = ChangedFromItsDefault(old);
    stored_.controls[control->identity] = settings;
    ++imported;
  }
  // Written even when nothing matched, so the import happens once.
  if (core::Status written = core::WriteFileAtomically(stateFile_, FormatDaemonState(stored_));
      !written)
    Log("cannot save the imported settings: " + written.Error());
  Log("imported " + std::to_string(imported) + " controls from " + legacyState.string());
}

const ControlDefaults* SettingsStore::Find(const std::string& identity) const {
  for (const ControlDefaults& control : controls_)
    if (control.identity == identity) return &control;
  return nullptr;
}

// The default curve is the standard profile's, and the default source gets weight 100 when there
// is one; every other field keeps ControlSettings' own default.
ControlSettings SettingsStore::DefaultSettings(const ControlDefaults& control) const {
  ControlSettings settings;
  settings.displayName = control.name;
  settings.userCurve = fancontrol::FixedProfileCurve(core::fan::kStandardProfile);
  if (!control.defaultSource.empty()) settings.weights[control.defaultSource] = 100;
  return settings;
}

// Stored settings come back with an empty curve or empty weights filled from defaults; an identity
// not stored gets its defaults, or empty settings when no control has it.
ControlSettings SettingsStore::Settings(const std::string& identity) const {
  auto stored = stored_.controls.find(identity);
  if (stored != stored_.controls.end()) {
    ControlSettings settings = stored->second;
    const ControlDefaults* control = Find(identity);
    // A file without its curve or weight lines (cut by hand, say) still runs the fan on the
    // defaults, never on nothing.
    if (settings.userCurve.empty() && control)
      settings.userCurve = DefaultSettings(*control).userCurve;
    if (settings.weights.empty() && control) settings.weights = DefaultSettings(*control).weights;
    return settings;
  }
  const ControlDefaults* control = Find(identity);
  return control ? DefaultSettings(*control) : ControlSettings{};
}

// Uses each control's effective weights, defaults included, so a default source counts as referred
// to even when nothing is stored.
bool SettingsStore::RefersTo(const std::string& sensor) const {
  for (const ControlDefaults& control : controls_)
    if (Settings(control.identity).weights.count(sensor) > 0) return true;
  return false;
}

core::Expected<core::fan::FanCurve> SettingsStore::ProfileCurve(const std::string& identity,
                                                                std::size_t profile) const {
  if (!Find(identity)) return core::Failure{"no control " + identity};
  if (core::Expected<std::size_t> checked = core::fan::CheckedProfile(profile); !checked)
    return core::Failure{checked.Error()};
  // The user profile gives this control's stored curve; every other checked profile gives its
  // fixed curve, the same for every control.
  return profile == core::fan::kUserProfile ? Settings(identity).userCurve
                                            : fancontrol::FixedProfileCurve(profile);
}

core::Expected<int> SettingsStore::CalculatedDuty(const std::string& identity,
                                                  int temperature) const {
  const ControlDefaults* control = Find(identity);
  if (!control) return core::Failure{"no control " + identity};
  ControlSettings settings = Settings(identity);
  const core::fan::FanCurve& curve = settings.activeProfile == core::fan::kUserProfile
                                         ? settings.userCurve
                                         : fancontrol::FixedProfileCurve(settings.activeProfile);
  // MinimalDuty prefers a configured duty over calibration.
  return core::fan::EvaluateCurve(
      curve, temperature, MinimalDuty(identity),
      settings.ecFanStop ? core::fan::FanStop::On : core::fan::FanStop::Off);
}

core::Status SettingsStore::Change(
    const std::string& identity, Handing handing,
    const std::function<std::optional<std::string>(ControlSettings&)>& change) {
  if (!Find(identity)) return core::Failure{"no control " + identity};
  // Works on a copy, so a refusal or a failed write leaves stored_ as it was.
  DaemonState changed = stored_;
  ControlSettings settings = Settings(identity);
  if (std::optional<std::string> refusal = change(settings)) return core::Failure{*refusal};
  // Over marks the fan as the user's; Unchanged keeps whatever the edit left in owned, which is
  // how Release clears it.
  if (handing == Handing::Over) settings.owned = true;
  changed.controls[identity] = settings;
  return Store(std::move(changed));
}

core::Status SettingsStore::Store(DaemonState changed) {
  // fileRefused_ is cleared whether or not the rename worked, so the move aside is tried at most
  // once.
  if (fileRefused_) {
    std::filesystem::path aside = stateFile_;
    aside += ".refused";
    std::error_code error;
    std::filesystem::rename(stateFile_, aside, error);
    if (!error) Log("kept the unreadable " + stateFile_.string() + " as " + aside.string());
    fileRefused_ = false;
  }
  core::Status written = core::WriteFileAtomically(stateFile_, FormatDaemonState(changed));
  if (!written) return core::Failure{"cannot save the settings: " + written.Error()};
  // stored_ changes only after the atomic write succeeded.
  stored_ = std::move(changed);
  return core::Done{};
}

std::optional<Placement> SettingsStore::PlacementOf(const std::string& identity) const {
  auto placement = stored_.placements.find(identity);
  if (placement == stored_.placements.end()) return std::nullopt;
  return placement->second;
}

core::Status SettingsStore::SetPlacement(const std::string& identity,
                                         std::optional<Placement> placement) {
  if (!Find(identity)) return core::Failure{"no control " + identity};
  DaemonState changed = stored_;
  if (placement)
    changed.placements[identity] = std::move(*placement);
  else
    changed.placements.erase(identity);
  return Store(std::move(changed));
}

// Replaces the defaults of a control already known; an unknown identity is ignored.
void SettingsStore::SetDefaults(const ControlDefaults& control) {
  for (ControlDefaults& known : controls_)
    if (known.identity == control.identity) known = control;
}

core::Status SettingsStore::SetDisplayName(const std::string& identity, std::string name) {
  return Change(identity, Handing::Unchanged,
                [&name](ControlSettings& control) -> std::optional<std::string> {
                  core::Expected<std::string> checked =
                      core::fan::CheckedDisplayName(std::move(name));
                  if (!checked) return checked.Error();
                  control.displayName = std::move(checked.Value());
                  return std::nullopt;
                });
}

std::optional<std::string> SettingsStore::PutUserCurve(ControlSettings& settings,
                                                       core::fan::FanCurve curve) {
  core::Expected<core::fan::FanCurve> checked = core::fan::CheckedUserCurve(std::move(curve));
  if (!checked) return checked.Error();
  settings.userCurve = std::move(checked.Value());
  return std::nullopt;
}

std::optional<std::string> SettingsStore::PutWeights(ControlSettings& settings,
                                                     core::fan::SensorWeights weights) const {
  // Every weighted sensor must be a known temperature source, checked before the weights' own
  // rules.
  for (const auto& entry : weights)
    if (std::find(temperatureSources_.begin(), temperatureSources_.end(), entry.first) ==
        temperatureSources_.end())
      return "no temperature sensor " + entry.first;
  core::Expected<core::fan::SensorWeights> checked = core::fan::CheckedWeights(std::move(weights));
  if (!checked) return checked.Error();
  settings.weights = std::move(checked.Value());
  return std::nullopt;
}

std::optional<std::string> SettingsStore::PutProfile(ControlSettings& settings,
                                                     std::size_t profile) {
  core::Expected<std::size_t> checked = core::fan::CheckedProfile(profile);
  if (!checked) return checked.Error();
  settings.activeProfile = checked.Value();
  return std::nullopt;
}

std::optional<std::string> SettingsStore::PutEcMode(ControlSettings& settings, int mode) {
  core::Expected<int> checked = core::fan::CheckedEcMode(mode);
  if (!checked) return checked.Error();
  settings.ecMode = checked.Value();
  return std::nullopt;
}

core::Status SettingsStore::SaveUserCurve(const std::string& identity, core::fan::FanCurve curve) {
  return Change(identity, Handing::Over, [&curve](ControlSettings& settings) {
    return PutUserCurve(settings, std::move(curve));
  });
}

core::Status SettingsStore::SaveWeights(const std::string& identity,
                                        core::fan::SensorWeights weights) {
  return Change(identity, Handing::Over, [&](ControlSettings& settings) {
    return PutWeights(settings, std::move(weights));
  });
}

core::Status SettingsStore::ApplyProfile(const std::string& identity, std::size_t profile) {
  return Change(identity, Handing::Over,
                [profile](ControlSettings& settings) { return PutProfile(settings, profile); });
}

core::Status SettingsStore::ApplyProfile(const std::string& identity, std::size_t profile,
                                         ProfileChanges changes) {
  // Parts apply in order and stop at the first refusal; since Change edits a copy, the parts
  // already applied are dropped too, so the profile and its changes are saved together or not at
  // all.
  return Change(identity, Handing::Over,
                [&](ControlSettings& settings) -> std::optional<std::string> {
                  std::optional<std::string> refusal;
                  if (changes.userCurve)
                    refusal = PutUserCurve(settings, std::move(*changes.userCurve));
                  if (!refusal && changes.weights)
                    refusal = PutWeights(settings, std::move(*changes.weights));
                  if (!refusal && changes.ecMode) refusal = PutEcMode(settings, *changes.ecMode);
                  if (!refusal && changes.ecFanStop) settings.ecFanStop = *changes.ecFanStop;
                  if (!refusal) refusal = PutProfile(settings, profile);
                  return refusal;
                });
}

core::Status SettingsStore::SetEcMode(const std::string& identity, int mode) {
  return Change(identity, Handing::Over,
                [mode](ControlSettings& settings) { return PutEcMode(settings, mode); });
}

core::Status SettingsStore::SetEcFanStop(const std::string& identity, bool stop) {
  return Change(identity, Handing::Over,
                [stop](ControlSettings& control) -> std::optional<std::string> {
                  control.ecFanStop = stop;
                  return std::nullopt;
                });
}

core::Status SettingsStore::Release(const std::string& identity) {
  return Change(identity, Handing::Unchanged,
                [](ControlSettings& control) -> std::optional<std::string> {
                  control.owned = false;
                  return std::nullopt;
                });
}

const FanPairing* SettingsStore::Pairing(const std::string& identity) const {
  auto found = stored_.pairings.find(identity);
  return found == stored_.pairings.end() ? nullptr : &found->second;
}

const FanCalibration* SettingsStore::Calibration(const std::string& identity) const {
  auto found = stored_.calibrations.find(identity);
  return found == stored_.calibrations.end() ? nullptr : &found->second;
}

core::Status SettingsStore::SaveSetupResult(const std::string& identity, FanPairing pairing,
                                            std::optional<FanCalibration> calibration) {
  if (!Find(identity)) return core::Failure{"no control " + identity};
  DaemonState changed = stored_;
  // A setup saved without calibration erases the control's earlier calibration.
  changed.pairings[identity] = std::move(pairing);
  if (calibration)
    changed.calibrations[identity] = std::move(*calibration);
  else
    changed.calibrations.erase(identity);
  return Store(std::move(changed));
}

int SettingsStore::MinimalDuty(const std::string& identity) const {
  const ControlDefaults* control = Find(identity);
  if (!control) return 0;
  const FanCalibration* calibration = Calibration(identity);
  // A configured minimal duty wins over calibration; with neither, the control's default
  // minimalDuty is used.
  if (control->minimalDutyConfigured || !calibration) return control->minimalDuty;
  return CalibratedMinimalDuty(*calibration);
}

}  // namespace kelvaned
