#pragma once
// The names of the daemon's bus API, shared by kelvaned and its clients. The API itself, every
// object, method, property and signal, is described in daemon/data/org.kelvane.FanControl1.xml
// (installed to /usr/share/dbus-1/interfaces/); a test holds the daemon to it.

namespace kelvaned::bus {

inline constexpr const char* kServiceName = "org.kelvane.FanControl1";
inline constexpr const char* kRootPath = "/org/kelvane/FanControl1";
inline constexpr const char* kSensorPrefix = "/org/kelvane/FanControl1/sensor";
inline constexpr const char* kControlPrefix = "/org/kelvane/FanControl1/control";
inline constexpr const char* kManagerInterface = "org.kelvane.FanControl1.Manager";
// On the root object only when the daemon runs the simulated board.
inline constexpr const char* kSimulationInterface = "org.kelvane.FanControl1.Simulation";
inline constexpr const char* kSensorInterface = "org.kelvane.FanControl1.Sensor";
inline constexpr const char* kControlInterface = "org.kelvane.FanControl1.Control";
inline constexpr const char* kChangeAction = "org.kelvane.fancontrol.change";
inline constexpr const char* kNotAuthorizedError = "org.kelvane.FanControl1.Error.NotAuthorized";
inline constexpr const char* kRefusedError = "org.kelvane.FanControl1.Error.Refused";

}  // namespace kelvaned::bus
