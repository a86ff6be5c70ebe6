/*
 * Starts libsensors, walks the detected chips once to build the sensor list, a parallel list of
 * readers, and each chip's pwmN files as outputs. Open starts libsensors with the given or the
 * system configuration and loads the compute lines, falling back to reading every input through
 * libsensors. Scan then fills sensors_, inputs_, outputs_ and pwms_. Refresh keeps sensors_[i] and
 * inputs_[i] in step: it rereads the limits once a minute and reads every value and alarm on each
 * call, passing each number through PlausibleReading. The destructor drops the readers and pwm
 * outputs before sensors_cleanup, because Input holds chip and feature pointers into libsensors.
 */
#include "HwmonBackend.h"

#include "Log.h"

#include <sensors/error.h>
#include <sensors/sensors.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace kelvaned {

namespace {

// Limits seldom change (a user's sensors -s, a BIOS setting): a minute is soon enough.
constexpr std::chrono::minutes kLimitsPeriod{1};

// The subfeature types that give one kind's input, low, high, critical and alarm.
// SENSORS_SUBFEATURE_UNKNOWN marks a part the kind lacks, such as a fan's critical or a power
// input's low.
struct KindParts {
  SensorKind kind;
  sensors_subfeature_type input, low, high, critical, alarm;
};

// Maps a libsensors feature type to its kind and parts. Any other feature type yields none, and
// Scan skips that feature.
std::optional<KindParts> PartsOf(sensors_feature_type type) {
  switch (type) {
    case SENSORS_FEATURE_TEMP:
      return KindParts{SensorKind::Temperature,      SENSORS_SUBFEATURE_TEMP_INPUT,
                       SENSORS_SUBFEATURE_TEMP_MIN,  SENSORS_SUBFEATURE_TEMP_MAX,
                       SENSORS_SUBFEATURE_TEMP_CRIT, SENSORS_SUBFEATURE_TEMP_ALARM};
    case SENSORS_FEATURE_FAN:
      return KindParts{SensorKind::Fan,
                       SENSORS_SUBFEATURE_FAN_INPUT,
                       SENSORS_SUBFEATURE_FAN_MIN,
                       SENSORS_SUBFEATURE_FAN_MAX,
                       SENSORS_SUBFEATURE_UNKNOWN,
                       SENSORS_SUBFEATURE_FAN_ALARM};
    case SENSORS_FEATURE_IN:
      return KindParts{SensorKind::Voltage,        SENSORS_SUBFEATURE_IN_INPUT,
                       SENSORS_SUBFEATURE_IN_MIN,  SENSORS_SUBFEATURE_IN_MAX,
                       SENSORS_SUBFEATURE_IN_CRIT, SENSORS_SUBFEATURE_IN_ALARM};
    case SENSORS_FEATURE_POWER:
      return KindParts{SensorKind::Power,
                       SENSORS_SUBFEATURE_POWER_INPUT,
                       SENSORS_SUBFEATURE_UNKNOWN,
                       SENSORS_SUBFEATURE_POWER_MAX,
                       SENSORS_SUBFEATURE_POWER_CRIT,
                       SENSORS_SUBFEATURE_POWER_ALARM};
    case SENSORS_FEATURE_CURR:
      return KindParts{SensorKind::Current,          SENSORS_SUBFEATURE_CURR_INPUT,
                       SENSORS_SUBFEATURE_CURR_MIN,  SENSORS_SUBFEATURE_CURR_MAX,
                       SENSORS_SUBFEATURE_CURR_CRIT, SENSORS_SUBFEATURE_CURR_ALARM};
    default:
      return std::nullopt;
  }
}

const sensors_subfeature* SubfeatureOf(const sensors_chip_name* chip,
                                       const sensors_feature* feature,
                                       sensors_subfeature_type type) {
  // A part the kind lacks is answered here without asking libsensors, so that limit reads as none.
  if (type == SENSORS_SUBFEATURE_UNKNOWN) return nullptr;
  return sensors_get_subfeature(chip, feature, type);
}

// Through libsensors, which applies the feature's compute line.
std::optional<double> ValueOf(const sensors_chip_name* chip, const sensors_feature* feature,
                              sensors_subfeature_type type) {
  const sensors_subfeature* part = SubfeatureOf(chip, feature, type);
  double value = 0;
  // Both a missing part and a nonzero result from sensors_get_value give none; a value comes back
  // only when the read returns 0.
  if (!part || sensors_get_value(chip, part->number, &value) != 0) return std::nullopt;
  return value;
}

// N of a file named pwmN; none for any other name (pwm1_enable, pwm1_mode, ...).
std::optional<int> PwmNumber(std::string_view name) {
  constexpr std::string_view prefix = "pwm";
  // At least one character must follow the prefix, so "pwm" alone is none.
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return std::nullopt;
  const std::string_view digits = name.substr(prefix.size());
  // Only digits may follow: "pwm12" passes with digits "12", while "pwm1a" is none.
  if (digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  int number = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // from_chars fails on a number too large for int, such as a run of twenty digits, and that name
  // is skipped as well.
  if (error != std::errc{}) return std::nullopt;
  return number;
}

}  // namespace

// Only temperatures get the range check; a fan, voltage, power or current reading only needs to be
// finite. For example, a temperature of 255 is above kHighestTemperature and becomes none, while a
// fan at 255 rpm passes.
std::optional<double> PlausibleReading(SensorKind kind, std::optional<double> value) {
  if (!value || !std::isfinite(*value)) return std::nullopt;
  if (kind == SensorKind::Temperature &&
      (*value < kLowestTemperature || *value > kHighestTemperature))
    return std::nullopt;
  return value;
}

// inputs_[i] belongs to sensors_[i]. The value and alarm are read through readers opened in Scan,
// and the limits through chip and feature by ValueOf.
struct HwmonBackend::Input {
  const sensors_chip_name* chip;
  const sensors_feature* feature;
  KindParts parts;
  SubfeatureReader value;
  std::optional<SubfeatureReader> alarm;
};

HwmonBackend::HwmonBackend() = default;

HwmonBackend::~HwmonBackend() {
  pwms_.clear();
  inputs_.clear();  // their descriptors, and their pointers into libsensors, go first
  sensors_cleanup();
}

core::Expected<std::unique_ptr<HwmonBackend>> HwmonBackend::Open(
    const std::filesystem::path& sensorsConfig) {
  // A null file makes sensors_init load the system's default configuration.
  std::FILE* config = nullptr;
  if (!sensorsConfig.empty()) {
    // The "e" flag closes the descriptor on exec.
    config = std::fopen(sensorsConfig.c_str(), "re");
    if (!config) return core::Failure{"cannot open " + sensorsConfig.string()};
  }
  int error = sensors_init(config);
  // libsensors has parsed the file by this point, so it is closed whether or not the start worked.
  if (config) std::fclose(config);
  if (error != 0)
    return core::Failure{std::string("libsensors cannot start: ") + sensors_strerror(error)};
  // The compute lines are read apart from libsensors' own parse. A failure here is only logged,
  // and the backend then reads every input through libsensors.
  core::Expected<ComputeLines> computeLines = ComputeLines::Load(sensorsConfig);
  if (!computeLines)
    Log("cannot read the sensors configuration's compute lines (" + computeLines.Error() +
        "); reading every input through libsensors");
  // Plain new is used because the constructor is private to the class.
  std::unique_ptr<HwmonBackend> backend(new HwmonBackend());
  backend->Scan(computeLines ? computeLines.Value() : ComputeLines::Everything());
  return backend;
}

void HwmonBackend::Scan(const ComputeLines& computeLines) {
  // A chip's features are handled before its pwm files, so the fan names gathered below are
  // complete when pwmN is paired with fanN.
  for (const DetectedChip& detected : ScanDetectedChips()) {
    const sensors_chip_name* chip = detected.chip;
    // A chip without a name is listed as "unknown", which gives identities such as
    // "unknown/temp1".
    const std::string chipName = detected.name.empty() ? "unknown" : detected.name;
    std::vector<std::string> fans;
    for (const DetectedFeature& feature : detected.features) {
      std::optional<KindParts> parts = PartsOf(feature.feature->type);
      if (!parts) continue;
      SensorReading reading;
      // The identity is the chip name, a slash and the feature name. The label is the configured
      // one, or else the feature name.
      reading.identity = chipName + "/" + feature.name;
      reading.kind = parts->kind;
      reading.label = feature.label.value_or(feature.name);
      const sensors_subfeature* value = feature.Subfeature(parts->input);
      if (!value) continue;  // nothing to read
      // The value reader and the alarm reader share the feature's compute line.
      const ComputeLine computeLine = computeLines.For(chip, feature.name);
      Input input{chip, feature.feature, *parts, SubfeatureReader(chip, value, computeLine),
                  std::nullopt};
      if (const sensors_subfeature* alarm = feature.Subfeature(parts->alarm))
        input.alarm.emplace(chip, alarm, computeLine);
      // Fan feature names are kept only for the pwmN to fanN pairing below.
      if (parts->kind == SensorKind::Fan) fans.push_back(feature.name);
      // These two vectors grow only here and together, which keeps sensors_[i] and inputs_[i] the
      // same sensor.
      sensors_.push_back(reading);
      inputs_.push_back(std::move(input));
    }

    // A chip with no sysfs path has no folder in which to look for pwm files.
    if (!chip->path) continue;
    std::error_code error;
    std::vector<std::pair<int, std::filesystem::path>> pwmFiles;
    // With the error_code overload, a folder that cannot be opened yields an end iterator instead
    // of throwing, so the chip gets no outputs.
    for (const auto& entry : std::filesystem::directory_iterator(chip->path, error))
      if (std::optional<int> number = PwmNumber(entry.path().filename().string()))
        pwmFiles.push_back({*number, entry.path()});
    // The pairs sort by number first, so pwm2 comes before pwm10, which a sort by file name would
    // reverse.
    std::sort(pwmFiles.begin(), pwmFiles.end());
    for (const auto& [number, path] : pwmFiles) {
      OutputDescription output;
      output.identity = chipName + "/pwm" + std::to_string(number);
      output.label = "pwm" + std::to_string(number);
      // pwmN is paired only with this chip's fanN, and only when that fan was listed as a sensor.
      // The output then takes the fan's label.
      const std::string fan = "fan" + std::to_string(number);
      if (std::find(fans.begin(), fans.end(), fan) != fans.end()) {
        output.fanIdentity = chipName + "/" + fan;
        for (const SensorReading& reading : sensors_)
          if (reading.identity == output.fanIdentity) output.label = reading.label;
      }
      pwms_[output.identity] = std::make_unique<SysfsPwm>(output.identity, path);
      outputs_.push_back(output);
    }
  }
}

// Limits are read by subfeature through libsensors on each call rather than through the kept
// readers. A part the kind lacks reads as none.
void HwmonBackend::ReadLimits() {
  for (std::size_t i = 0; i < sensors_.size(); ++i) {
    const Input& input = inputs_[i];
    SensorReading& reading = sensors_[i];
    auto limit = [&](sensors_subfeature_type type) {
      // Limits pass PlausibleReading just as values do, so a temperature limit of 255 becomes
      // none.
      return PlausibleReading(reading.kind, ValueOf(input.chip, input.feature, type));
    };
    reading.low = limit(input.parts.low);
    reading.high = limit(input.parts.high);
    reading.critical = limit(input.parts.critical);
  }
}

void HwmonBackend::Refresh(std::chrono::milliseconds now) {
  // limitsReadAt_ is none on the first call, so the limits are read then. After that they are
  // reread once a minute has passed: with calls at 0 s, 30 s and 60 s, they are read at 0 s and at
  // 60 s.
  if (!limitsReadAt_ || now - *limitsReadAt_ >= kLimitsPeriod) {
    ReadLimits();
    limitsReadAt_ = now;
  }
  for (std::size_t i = 0; i < sensors_.size(); ++i) {
    Input& input = inputs_[i];
    SensorReading& reading = sensors_[i];
    // A failed read leaves the value none, and the sensor stays in the list.
    reading.value = PlausibleReading(reading.kind, input.value.Read());
    // An alarm that cannot be read keeps its last state. Any nonzero value counts as raised.
    if (input.alarm)
      if (std::optional<double> alarm = input.alarm->Read()) reading.alarm = *alarm != 0;
  }
}

// Returns null for any identity that is not one of this backend's pwm files.
PwmOutput* HwmonBackend::Output(const std::string& identity) {
  auto found = pwms_.find(identity);
  return found == pwms_.end() ? nullptr : found->second.get();
}

}  // namespace kelvaned
