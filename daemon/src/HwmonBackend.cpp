#include "HwmonBackend.h"

#include "Log.h"

#include <sensors/error.h>
#include <sensors/sensors.h>

#include <algorithm>
#include <cstdio>
#include <regex>

namespace kelvaned {

struct HwmonBackend::Input {
  const sensors_chip_name* chip = nullptr;
  int valueNumber = -1;  // subfeature numbers; -1 when the chip has none
  int alarmNumber = -1;
};

namespace {

struct KindParts {
  SensorKind kind;
  sensors_subfeature_type input, low, high, critical, alarm;
};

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

std::optional<double> ValueOf(const sensors_chip_name* chip, const sensors_feature* feature,
                              sensors_subfeature_type type, int* number = nullptr) {
  if (type == SENSORS_SUBFEATURE_UNKNOWN) return std::nullopt;
  const sensors_subfeature* part = sensors_get_subfeature(chip, feature, type);
  if (!part) return std::nullopt;
  if (number) *number = part->number;
  double value = 0;
  if (sensors_get_value(chip, part->number, &value) != 0) return std::nullopt;
  return value;
}

std::string ChipName(const sensors_chip_name* chip) {
  char name[256];
  if (sensors_snprintf_chip_name(name, sizeof name, chip) < 0) return "unknown";
  return name;
}

}  // namespace

HwmonBackend::HwmonBackend() = default;

HwmonBackend::~HwmonBackend() {
  pwms_.clear();
  sensors_cleanup();
}

outside::Expected<std::unique_ptr<HwmonBackend>> HwmonBackend::Open(
    const std::filesystem::path& sensorsConfig) {
  std::FILE* config = nullptr;
  if (!sensorsConfig.empty()) {
    config = std::fopen(sensorsConfig.c_str(), "re");
    if (!config) return outside::Failure{"cannot open " + sensorsConfig.string()};
  }
  int error = sensors_init(config);
  if (config) std::fclose(config);
  if (error != 0)
    return outside::Failure{std::string("libsensors cannot start: ") + sensors_strerror(error)};
  std::unique_ptr<HwmonBackend> backend(new HwmonBackend());
  backend->Scan();
  return backend;
}

void HwmonBackend::Scan() {
  static const std::regex pwmName("pwm([0-9]+)");
  int chipIndex = 0;
  while (const sensors_chip_name* chip = sensors_get_detected_chips(nullptr, &chipIndex)) {
    const std::string chipName = ChipName(chip);
    std::vector<std::string> fans;
    int featureIndex = 0;
    while (const sensors_feature* feature = sensors_get_features(chip, &featureIndex)) {
      std::optional<KindParts> parts = PartsOf(feature->type);
      if (!parts) continue;
      SensorReading reading;
      reading.identity = chipName + "/" + feature->name;
      reading.kind = parts->kind;
      if (char* label = sensors_get_label(chip, feature)) {
        reading.label = label;
        std::free(label);
      } else {
        reading.label = feature->name;
      }
      Input input{chip};
      reading.value = ValueOf(chip, feature, parts->input, &input.valueNumber);
      reading.low = ValueOf(chip, feature, parts->low);
      reading.high = ValueOf(chip, feature, parts->high);
      reading.critical = ValueOf(chip, feature, parts->critical);
      reading.alarm = ValueOf(chip, feature, parts->alarm, &input.alarmNumber).value_or(0) != 0;
      if (input.valueNumber < 0) continue;  // nothing to read
      if (parts->kind == SensorKind::Fan) fans.push_back(feature->name);
      sensors_.push_back(reading);
      inputs_.push_back(input);
    }

    if (!chip->path) continue;
    std::error_code error;
    std::vector<std::pair<int, std::filesystem::path>> pwmFiles;
    for (const auto& entry : std::filesystem::directory_iterator(chip->path, error)) {
      std::smatch match;
      const std::string name = entry.path().filename().string();
      if (std::regex_match(name, match, pwmName))
        pwmFiles.push_back({std::stoi(match[1]), entry.path()});
    }
    std::sort(pwmFiles.begin(), pwmFiles.end());
    for (const auto& [number, path] : pwmFiles) {
      OutputDescription output;
      output.identity = chipName + "/pwm" + std::to_string(number);
      output.label = "pwm" + std::to_string(number);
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

void HwmonBackend::Refresh(std::chrono::milliseconds) {
  for (std::size_t i = 0; i < sensors_.size(); ++i) {
    const Input& input = inputs_[i];
    SensorReading& reading = sensors_[i];
    double value = 0;
    if (sensors_get_value(input.chip, input.valueNumber, &value) == 0)
      reading.value = value;
    else
      reading.value.reset();
    if (input.alarmNumber >= 0 && sensors_get_value(input.chip, input.alarmNumber, &value) == 0)
      reading.alarm = value != 0;
  }
}

PwmOutput* HwmonBackend::Output(const std::string& identity) {
  auto found = pwms_.find(identity);
  return found == pwms_.end() ? nullptr : found->second.get();
}

}  // namespace kelvaned
