#pragma once
// The names of the daemon's bus API, shared by kelvaned and its clients.
//
//   /org/kelvane/FanControl1                 org.kelvane.FanControl1.Manager
//     Backend s, TickMilliseconds u, Controlling b, WeightSlots as, ProfileNames as
//     ListSensors() -> a(sssddddb) identity, label, kind, value, low, high, critical, alarm
//     ListReadings() -> a(sssddddbu) as ListSensors, and a status: 0 reads, 1 does not read,
//                        2 a fan whose control found it stalled, 3 a fan whose control lost its
//                        temperature source (one call gives a client everything it shows)
//     ListControls() -> a(sssuudbbb) identity, name, display name, active profile, duty, rpm,
//                                    stalled, lost source, owned
//     Release(), Resume(), InjectFault(s kind, s target, b on), SetLoad(d)   (the last two: sim)
//     signal Tick(a(sdb) sensors: identity, value, alarm;
//                 a(sudbb) controls: identity, duty, rpm, stalled, lost source)
//   /org/kelvane/FanControl1/sensor/<identity>   org.kelvane.FanControl1.Sensor
//     Identity s, Label s, Kind s, Value d, Readable b, Low d, High d, Critical d, Alarm b
//   /org/kelvane/FanControl1/control/<identity>  org.kelvane.FanControl1.Control
//     Identity s, Name s, Fan s (the paired fan sensor, empty when none), DisplayName s,
//     MinimalDuty u, ActiveProfile u, Profiles a(sa(ii)),
//     UserCurve a(ii), Weights a{su}, SlotWeights au, EcMode i, EcFanStop b, OutputDuty u,
//     Rpm d, Stalled b, LostSource b, LostSensors as, SourceTemperature d, Owned b
//     CalculatedDuty(i) -> u, NormalizeFanCurve(a(ii)) -> a(ii), SetDisplayName(s),
//     SaveUserProfile(a(ii)), SaveWeights(a{su}), SaveSlotWeights(au), ApplyIndex(u),
//     SetEcMode(i), SetEcFanStop(b)
//     Role s: what the output drives, cpu | chassis | other
//   and on the manager: CanChange() -> s, what a change by the caller would meet, asking for no
//     password: yes | auth (after authenticating) | no. The daemon's own user may always change.
// Sensors come in the daemon's first-seen order, kept across restarts in its state folder; a
// sensor seen before that is not there now keeps its place and does not read (Readable false).
// A value that is not there (a sensor that did not read, a limit the chip lacks, a fan without
// tachometer) is NaN. Reads are open to everyone; every change is authorised with the polkit
// action below (root always may).

namespace kelvaned::bus {

inline constexpr const char* kServiceName = "org.kelvane.FanControl1";
inline constexpr const char* kRootPath = "/org/kelvane/FanControl1";
inline constexpr const char* kSensorPrefix = "/org/kelvane/FanControl1/sensor";
inline constexpr const char* kControlPrefix = "/org/kelvane/FanControl1/control";
inline constexpr const char* kManagerInterface = "org.kelvane.FanControl1.Manager";
inline constexpr const char* kSensorInterface = "org.kelvane.FanControl1.Sensor";
inline constexpr const char* kControlInterface = "org.kelvane.FanControl1.Control";
inline constexpr const char* kChangeAction = "org.kelvane.fancontrol.change";
inline constexpr const char* kNotAuthorizedError = "org.kelvane.FanControl1.Error.NotAuthorized";
inline constexpr const char* kRefusedError = "org.kelvane.FanControl1.Error.Refused";

}  // namespace kelvaned::bus
