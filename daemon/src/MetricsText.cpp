/*
 * Builds the Prometheus text one metric family at a time: a HELP line and a TYPE line, then one
 * line per sensor or per control. Sensor lines come from the driver's backend and control lines
 * from each control's status. When a timeline is given, its alert and event families are appended
 * last.
 */
#include "MetricsText.h"

#include <cstdio>

namespace kelvaned {
namespace {

// Label values escape backslash, quote and line end.
std::string Escaped(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    // A backslash or a quote gets a backslash put before it, and a line end becomes the two
    // characters \n. For example, say "hi" becomes say \"hi\".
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
  // %.6g keeps six significant digits: 1234567 prints as 1.23457e+06, and 42.0 prints as 42.
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// Every alert rule (0 or 1) and each active built-in alert, and the events by kind.
std::string TimelineMetrics(const Timeline& timeline) {
  std::string text =
      "# HELP kelvane_alert_active 1 while the alert lasts.\n"
      "# TYPE kelvane_alert_active gauge\n";
  for (const AlertStatus& alert : timeline.Alerts())
    text += "kelvane_alert_active{name=\"" + Escaped(alert.rule.name) + "\",kind=\"" +
            Escaped(alert.kind) + "\",identity=\"" + Escaped(alert.rule.sensor) + "\"} " +
            (alert.active ? "1" : "0") + "\n";
  text +=
      "# HELP kelvane_events_total Events recorded since the daemon started, by kind.\n"
      "# TYPE kelvane_events_total counter\n";
  // Event counts are printed as integers by to_string rather than through Number, so large
  // counters keep every digit.
  for (const auto& [kind, count] : timeline.Events().Counts())
    text += "kelvane_events_total{kind=\"" + Escaped(kind) + "\"} " + std::to_string(count) + "\n";
  return text;
}

}  // namespace

std::string FormatMetrics(OutputDriver& controller, const Timeline* timeline) {
  std::string text;
  text +=
      "# HELP kelvane_sensor_value A sensor's reading (degrees Celsius, rpm, volts, watts, "
      "amperes).\n# TYPE kelvane_sensor_value gauge\n";
  // A sensor without a value gets no kelvane_sensor_value line, but the readable family below
  // still lists it with 0.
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

  // Each column is one gauge family. Every control's line for that column is written under a
  // single header, so each family's samples stay together.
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
      // A control without a status is left out of every column.
      if (!status) continue;
      double value = 0;
      const std::string name = column.name;
      if (name == "kelvane_control_duty") value = status->duty;
      if (name == "kelvane_control_rpm") {
        // Without an rpm there is no line, as with sensor values. The bool columns print as 0 or
        // 1.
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
  if (timeline) text += TimelineMetrics(*timeline);
  return text;
}

}  // namespace kelvaned
