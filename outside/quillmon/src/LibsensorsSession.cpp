/*
 * Wraps libsensors. Open starts the library, loads the configuration's compute lines and lists,
 * once, every readable temperature, voltage and fan subfeature of the detected chips. ReadValues
 * then refreshes one feature's values on demand. features_ and located_ are parallel vectors, and
 * so are each feature's subfeatures and readers, so index i always names the same item in both.
 * The destructor ends the library's process-wide state with sensors_cleanup.
 */
#include "LibsensorsSession.h"

#include "outside/sensorfiles/DetectedChips.h"

#include <sensors/error.h>
#include <sensors/sensors.h>

#include <cstdio>

namespace quillmon {
namespace {

// Limits seldom change (a user's sensors -s, a BIOS setting): a minute is soon enough.
constexpr std::chrono::minutes kLimitsPeriod{1};

// These three roles are the ones read on the slower limits period.
bool IsLimit(SubfeatureRole role) {
  return role == SubfeatureRole::Minimum || role == SubfeatureRole::Maximum ||
         role == SubfeatureRole::Critical;
}

// Anything but in, fan and temp becomes Other, and FindFeatures skips it.
RawFeatureType TypeOf(sensors_feature_type type) {
  switch (type) {
    case SENSORS_FEATURE_IN:
      return RawFeatureType::Voltage;
    case SENSORS_FEATURE_FAN:
      return RawFeatureType::Fan;
    case SENSORS_FEATURE_TEMP:
      return RawFeatureType::Temperature;
    default:
      return RawFeatureType::Other;
  }
}

// Every alarm variant becomes Alarm, which MapFeature treats as one warning flag. Unlisted types
// become Other and are dropped when features are found.
SubfeatureRole RoleOf(sensors_subfeature_type type) {
  switch (type) {
    case SENSORS_SUBFEATURE_IN_INPUT:
    case SENSORS_SUBFEATURE_FAN_INPUT:
    case SENSORS_SUBFEATURE_TEMP_INPUT:
      return SubfeatureRole::Input;
    case SENSORS_SUBFEATURE_IN_MIN:
    case SENSORS_SUBFEATURE_FAN_MIN:
    case SENSORS_SUBFEATURE_TEMP_MIN:
      return SubfeatureRole::Minimum;
    case SENSORS_SUBFEATURE_IN_MAX:
    case SENSORS_SUBFEATURE_FAN_MAX:
    case SENSORS_SUBFEATURE_TEMP_MAX:
      return SubfeatureRole::Maximum;
    case SENSORS_SUBFEATURE_IN_CRIT:
    case SENSORS_SUBFEATURE_TEMP_CRIT:
      return SubfeatureRole::Critical;
    case SENSORS_SUBFEATURE_IN_ALARM:
    case SENSORS_SUBFEATURE_IN_MIN_ALARM:
    case SENSORS_SUBFEATURE_IN_MAX_ALARM:
    case SENSORS_SUBFEATURE_IN_LCRIT_ALARM:
    case SENSORS_SUBFEATURE_IN_CRIT_ALARM:
    case SENSORS_SUBFEATURE_FAN_ALARM:
    case SENSORS_SUBFEATURE_FAN_MIN_ALARM:
    case SENSORS_SUBFEATURE_FAN_MAX_ALARM:
    case SENSORS_SUBFEATURE_TEMP_ALARM:
    case SENSORS_SUBFEATURE_TEMP_MAX_ALARM:
    case SENSORS_SUBFEATURE_TEMP_MIN_ALARM:
    case SENSORS_SUBFEATURE_TEMP_CRIT_ALARM:
    case SENSORS_SUBFEATURE_TEMP_EMERGENCY_ALARM:
    case SENSORS_SUBFEATURE_TEMP_LCRIT_ALARM:
      return SubfeatureRole::Alarm;
    case SENSORS_SUBFEATURE_FAN_FAULT:
    case SENSORS_SUBFEATURE_TEMP_FAULT:
      return SubfeatureRole::Fault;
    default:
      return SubfeatureRole::Other;
  }
}

}  // namespace

std::unique_ptr<LibsensorsSession> LibsensorsSession::Open() {
  // A null file makes libsensors load its default configuration.
  int error = sensors_init(nullptr);
  if (error != 0) {
    std::fprintf(stderr, "quillmon: libsensors did not start: %s\n", sensors_strerror(error));
    return nullptr;
  }
  // The same files sensors_init(nullptr) read; where they cannot be read, every feature goes
  // through libsensors as before.
  auto computeLines = sensorfiles::ComputeLines::Load({});
  // Plain new is used because the constructor is private.
  std::unique_ptr<LibsensorsSession> session(new LibsensorsSession());
  // When the compute lines cannot be loaded, Everything() is passed, so FindFeatures still runs.
  session->FindFeatures(computeLines ? computeLines.Value()
                                     : sensorfiles::ComputeLines::Everything());
  return session;
}

LibsensorsSession::~LibsensorsSession() { sensors_cleanup(); }

void LibsensorsSession::FindFeatures(const sensorfiles::ComputeLines& computeLines) {
  for (const sensorfiles::DetectedChip& chip : sensorfiles::ScanDetectedChips()) {
    // Falls back from the detected name to the chip's prefix, then to a fixed word, so the chip
    // part of a key is never blank.
    const std::string chipName = !chip.name.empty()  ? chip.name
                                 : chip.chip->prefix ? chip.chip->prefix
                                                     : "chip";
    for (const sensorfiles::DetectedFeature& feature : chip.features) {
      RawFeature raw;
      raw.type = TypeOf(feature.feature->type);
      if (raw.type == RawFeatureType::Other) continue;
      raw.chip = chipName;
      raw.feature = feature.name;
      raw.label = feature.label.value_or("");
      Located located;
      const sensorfiles::ComputeLine computeLine = computeLines.For(chip.chip, raw.feature);
      for (const sensors_subfeature* sub : feature.subfeatures) {
        const SubfeatureRole role = RoleOf(sub->type);
        // Unreadable and unused subfeatures are dropped here, keeping subfeatures and readers the
        // same length.
        if (role == SubfeatureRole::Other || !(sub->flags & SENSORS_MODE_R)) continue;
        // Starts unread; the first ReadValues fills it.
        raw.subfeatures.push_back({role, 0, false});
        located.readers.emplace_back(chip.chip, sub, computeLine);
      }
      // A feature left with no subfeature is still listed. MapFeature later drops it for lacking
      // an input.
      features_.push_back(std::move(raw));
      located_.push_back(std::move(located));
    }
  }
}

void LibsensorsSession::ReadValues(std::size_t index) {
  RawFeature& feature = features_.at(index);
  Located& located = located_.at(index);
  const auto now = std::chrono::steady_clock::now();
  // Limits are due on the first read and again once kLimitsPeriod has passed. Reads at 0 s and 30
  // s fetch limits only at 0 s; the next read at 60 s or later fetches them again.
  const bool limitsDue = !located.limitsReadAt || now - *located.limitsReadAt >= kLimitsPeriod;
  if (limitsDue) located.limitsReadAt = now;
  for (std::size_t i = 0; i < feature.subfeatures.size(); ++i) {
    RawSubfeature& sub = feature.subfeatures[i];
    // Skipped limits keep their last value and readable flag.
    if (IsLimit(sub.role) && !limitsDue) continue;
    const std::optional<double> value = located.readers[i].Read();
    // A failed read keeps the old value but marks it unreadable, so MapFeature ignores it.
    sub.readable = value.has_value();
    if (value) sub.value = *value;
  }
}

}  // namespace quillmon
