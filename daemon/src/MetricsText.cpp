#include "MetricsText.h"

#include <cstdio>

namespace kelvaned {
namespace {

// Label values escape backslash, quote and line end.
std::string Escaped(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '\\' || c == '"') escaped += '\\';
    if (c == '\n') {
      escaped += "\\n";
      continue;
    }
    escaped += c;
  }
  return escaped;
}

std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

}  // namespace

std::string FormatMetrics(OutputDriver& controller) {
  std::string text;
  text +=
      "# HELP kelvane_sensor_value A sensor's reading (degrees Celsius, rpm, volts, watts, "
      "amperes).\n# TYPE kelvane_sensor_value gauge\n";
  for (const SensorReading& sensor : controller.Hardware().Sensors())
    if (sensor.value)
      text += "kelvane_sensor_value{sensor=\"" + Escaped(sensor.identity) + "\",label=\"" +
              Escaped(sensor.label) + "\",kind=\"" + KindName(sensor.kind) + "\"} " +
              Number(*sensor.value) + "\n";
  text +=
      "# HELP kelvane_sensor_readable 1 when the sensor read this tick.\n"
      "# TYPE kelvane_sensor_readable gauge\n";
  for (const SensorReading& sensor : controller.Hardware().Sensors())
    text += "kelvane_sensor_readable{sensor=\"" + Escaped(sensor.identity) + "\"} " +
            (sensor.value ? "1" : "0") + "\n";
  text +=
      "# HELP kelvane_sensor_alarm 1 when the chip raises the sensor's alarm.\n"
      "# TYPE kelvane_sensor_alarm gauge\n";
  for (const SensorReading& sensor : controller.Hardware().Sensors())
    text += "kelvane_sensor_alarm{sensor=\"" + Escaped(sensor.identity) + "\"} " +
            (sensor.alarm ? "1" : "0") + "\n";

  struct Column {
    const char* name;
    const char* help;
  };
  const Column columns[] = {
      {"kelvane_control_duty",
       "The output's duty, 0 to 255: the one written, or the firmware's while not owned."},
      {"kelvane_control_rpm", "The paired fan's speed."},
      {"kelvane_control_stalled", "1 when the fan is stalled."},
      {"kelvane_control_lost_source", "1 when the source temperature is lost."},
      {"kelvane_control_critical",
       "1 while a source over its critical limit holds the fan at full."},
      {"kelvane_control_owned", "1 while the daemon drives the output."}};
  for (const Column& column : columns) {
    text += std::string("# HELP ") + column.name + " " + column.help + "\n# TYPE " + column.name +
            " gauge\n";
    for (const ControlDefaults& control : controller.Service().Controls()) {
      const ControlStatus* status = controller.Status(control.identity);
      if (!status) continue;
      double value = 0;
      const std::string name = column.name;
      if (name == "kelvane_control_duty") value = status->duty;
      if (name == "kelvane_control_rpm") {
        if (!status->rpm) continue;
        value = *status->rpm;
      }
      if (name == "kelvane_control_stalled") value = status->stalled;
      if (name == "kelvane_control_lost_source") value = status->lostSource;
      if (name == "kelvane_control_critical") value = status->critical;
      if (name == "kelvane_control_owned") value = status->owned;
      text += name + "{control=\"" + Escaped(control.identity) + "\"} " + Number(value) + "\n";
    }
  }
  return text;
}

}  // namespace kelvaned
