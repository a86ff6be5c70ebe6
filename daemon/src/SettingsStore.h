#pragma once
// The settings the daemon keeps for its controls (the fan control service as the bus serves it):
// per control its display name, profiles (0-3 fixed, 4 the user's curve), thermal weights keyed by
// sensor identity, minimal duty, active profile, fan stop and ec mode, and the duty its active
// profile asks for, and whether the user handed it to the daemon: every setting that says how the
// fan runs (a profile, a curve, weights, the ec mode or the fan stop) hands it over in the same
// write; a display name does not.
// Curves and the rules of every setting are core's, the fixed profiles the engine's. Every change
// is saved at once, atomically, under the state folder.

#include "DaemonState.h"
#include "core/fan/SettingRules.h"
#include "core/support/Expected.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <set>

namespace kelvaned {

// What an Apply changes beside the active profile; each part left empty keeps what is stored.
struct ProfileChanges {
  std::optional<core::fan::FanCurve> userCurve;
  std::optional<core::fan::SensorWeights> weights;
  std::optional<int> ecMode;
  std::optional<bool> ecFanStop;
};

// What a control is before anyone changed it.
struct ControlDefaults {
  std::string identity;
  std::string name;  // fixed: the fan's label
  int minimalDuty = 0;
  std::string defaultSource;           // the temperature its standard weights follow
  bool minimalDutyConfigured = false;  // kelvaned.conf's, which a calibration does not override
};

class SettingsStore {
 public:
  // Loads the state file (a missing one is a fresh install); `legacyState`, when there is no
  // state file yet, is the in-process service's file to import once, matched by fan name.
  // `goneSources` are the temperature sources known from an earlier run and not there now.
  SettingsStore(std::filesystem::path stateFile, std::vector<ControlDefaults> controls,
                std::vector<std::string> temperatureSources,
                const std::filesystem::path& legacyState = {},
                const std::set<std::string>& goneSources = {});

  const std::vector<ControlDefaults>& Controls() const { return controls_; }
  const ControlDefaults* Find(const std::string& identity) const;
  // The stored settings over the defaults.
  ControlSettings Settings(const std::string& identity) const;
  // The service's 12 temperature-source slots: the first 12 temperature sensors in the order
  // given (the daemon's first-seen order), empty past the end. A gone source keeps its slot
  // while the sources that are there (or that a control's weights refer to) still fit in the 12
  // after it; it never pushes one of those out. Fixed for the run.
  std::vector<std::string> WeightSlots() const { return slots_; }
  // Whether a control's weights (stored or default) refer to the sensor.
  bool RefersTo(const std::string& sensor) const;

  core::Expected<core::fan::FanCurve> ProfileCurve(const std::string& identity,
                                                   std::size_t profile) const;
  core::Expected<int> CalculatedDuty(const std::string& identity, int temperature) const;

  core::Status SetDisplayName(const std::string& identity, std::string name);
  core::Status SaveUserCurve(const std::string& identity, core::fan::FanCurve curve);
  core::Status SaveWeights(const std::string& identity, core::fan::SensorWeights weights);
  core::Status ApplyProfile(const std::string& identity, std::size_t profile);
  // Every part is checked before anything changes, then all are saved in one write: a refused
  // part leaves every setting as it was.
  core::Status ApplyProfile(const std::string& identity, std::size_t profile,
                            ProfileChanges changes);
  core::Status SetEcMode(const std::string& identity, int mode);
  core::Status SetEcFanStop(const std::string& identity, bool stop);
  // Leaves the output to the firmware, across restarts, keeping its settings: the next setting
  // applied to it hands it over again.
  core::Status Release(const std::string& identity);

  // The user's placements by control identity; none for a control the user did not place.
  const std::map<std::string, Placement>& Placements() const { return stored_.placements; }
  std::optional<Placement> PlacementOf(const std::string& identity) const;
  // Stores the placement, or clears it when none; saved at once like every setting.
  core::Status SetPlacement(const std::string& identity, std::optional<Placement> placement);
  // A control's defaults anew (its role changed what it starts from); unknown identities are
  // ignored.
  void SetDefaults(const ControlDefaults& control);

  // What the fan setup found for a control; null when it was never set up.
  const FanPairing* Pairing(const std::string& identity) const;
  const FanCalibration* Calibration(const std::string& identity) const;
  // Stores one output's setup result: its pairing, and its calibration (none when no fan
  // follows it, which drops an older one).
  core::Status SaveSetupResult(const std::string& identity, FanPairing pairing,
                               std::optional<FanCalibration> calibration);
  // The lowest running duty: kelvaned.conf's minimal-duty, else the calibrated stop duty and a
  // margin, else the default.
  int MinimalDuty(const std::string& identity) const;

 private:
  ControlSettings DefaultSettings(const ControlDefaults& control) const;
  void Load(const std::filesystem::path& legacyState);
  void Import(const std::filesystem::path& legacyState);
  // Each puts one checked setting into `settings`, or says why it is refused.
  static std::optional<std::string> PutUserCurve(ControlSettings& settings,
                                                 core::fan::FanCurve curve);
  std::optional<std::string> PutWeights(ControlSettings& settings,
                                        core::fan::SensorWeights weights) const;
  static std::optional<std::string> PutProfile(ControlSettings& settings, std::size_t profile);
  static std::optional<std::string> PutEcMode(ControlSettings& settings, int mode);
  // Whether a change hands the output to the daemon.
  enum class Handing { Over, Unchanged };
  core::Status Change(const std::string& identity, Handing handing,
                      const std::function<std::optional<std::string>(ControlSettings&)>& change);
  // Writes `changed` and keeps it; nothing changes when the write fails.
  core::Status Store(DaemonState changed);

  const std::filesystem::path stateFile_;
  std::vector<ControlDefaults> controls_;
  const std::vector<std::string> temperatureSources_;
  std::vector<std::string> slots_;
  DaemonState stored_;
  bool fileRefused_ = false;  // kept aside before the first save, never overwritten unseen
};

}  // namespace kelvaned
