/*
 * Turns what the backend shows now, and what the output history recorded, into findings, each a
 * subject, a problem and a remedy. Diagnose first groups sensors and outputs by chip. It then adds
 * system findings, chip findings and output findings in that order, through a Report that only
 * collects them. An output named in leave-alone gets a single finding and is not probed, and
 * leave-alone names that match no output are reported last.
 */
#include "Diagnosis.h"

#include "outside/sensorroles/FanRole.h"

#include <algorithm>
#include <map>

namespace kelvaned {
namespace {

// The remedy shared by every finding that means no board fan driver is loaded.
const char* const kLoadADriver =
    "run `sudo sensors-detect`, load the Super I/O driver it names (e.g. `sudo modprobe "
    "nct6775`) and add it to /etc/modules; if the driver's message in `sudo dmesg` says ACPI "
    "holds its ports, add acpi_enforce_resources=lax to the kernel command line";

const char* const kLeaveItToTheFirmware =
    "set this header to manual (PWM) control in the BIOS fan settings, or leave the output to "
    "the firmware with leave-alone in kelvaned.conf";

// Everything before the first slash: "nct6798-isa-0290/pwm2" gives "nct6798-isa-0290", and an
// identity without a slash is its own chip.
std::string ChipOf(const std::string& identity) { return identity.substr(0, identity.find('/')); }

// The part after the slash, such as "pwm2", which names the output's files in messages.
std::string FeatureOf(const std::string& identity) {
  const std::size_t slash = identity.find('/');
  return slash == std::string::npos ? identity : identity.substr(slash + 1);
}

// Count(1, "fan") gives "1 fan", while Count(0, "fan") and Count(3, "fan") give "0 fans" and "3
// fans".
std::string Count(unsigned count, const char* thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// What the scan shows of one chip.
struct Chip {
  bool present = false;  // something of it reads now
  bool outputs = false;
  unsigned fans = 0;
  unsigned goneFans = 0;  // fans seen on an earlier start that are not there now
};

class Report {
 public:
  void Add(std::string subject, std::string problem, std::string remedy) {
    findings_.push_back({std::move(subject), std::move(problem), std::move(remedy)});
  }
  std::vector<Finding> Take() { return std::move(findings_); }

 private:
  std::vector<Finding> findings_;
};

// The three output cases exclude one another and are tried in order: no chip present, chips
// present but no output anywhere, outputs only on graphics chips. Released control is reported
// apart from them.
void DiagnoseSystem(const std::vector<std::pair<std::string, Chip>>& chips, const Backend& backend,
                    bool controlling, Report& report) {
  const auto present = std::count_if(chips.begin(), chips.end(),
                                     [](const auto& chip) { return chip.second.present; });
  const bool boardOutput = std::any_of(
      backend.Outputs().begin(), backend.Outputs().end(),
      [](const auto& output) { return !sensorroles::IsGraphicsChip(ChipOf(output.identity)); });
  if (present == 0)
    report.Add("system",
               "no sensor chip is found: no hwmon driver is loaded, so no fan can be "
               "read or controlled",
               kLoadADriver);
  else if (backend.Outputs().empty())
    report.Add("system",
               "none of the " + Count(static_cast<unsigned>(present), "chip") +
                   " found offers a pwm output: the board's fan chip has no driver loaded",
               kLoadADriver);
  else if (!boardOutput)
    report.Add("system",
               "only the graphics card's fan can be controlled: no board chip offers a "
               "pwm output",
               kLoadADriver);
  if (!controlling)
    report.Add("system", "control is released: every output is left to the firmware",
               "run `kelvanectl resume` to drive the fans again");
}

// A chip can give a finding for reading fans it cannot drive, or for being absent now while fans
// of it were seen on an earlier start.
void DiagnoseChips(const std::vector<std::pair<std::string, Chip>>& chips, Report& report) {
  for (const auto& [name, chip] : chips) {
    if (chip.present && chip.fans > 0 && !chip.outputs)
      report.Add(name,
                 "reads " + Count(chip.fans, "fan") +
                     " but offers no pwm output to drive "
                     "them",
                 "its driver cannot drive this chip's fans here: set their speeds in the "
                 "BIOS fan settings, or look for a driver that controls this chip");
    if (!chip.present && chip.goneFans > 0)
      report.Add(name,
                 "was there on an earlier start and is missing now: its fans can be neither "
                 "read nor controlled",
                 "load its driver again (`sudo sensors-detect` names it), "
                 "then `sudo systemctl restart kelvaned`");
  }
}

void DiagnoseOutput(PwmOutput& output, const OutputHistory* seen, Report& report) {
  const std::string& identity = output.Identity();
  const std::string pwm = FeatureOf(identity);
  // An output that cannot be written gets this one finding and no more, since its mode and duty
  // checks would describe the same cause.
  if (core::Status writable = output.CheckWritable(); !writable) {
    report.Add(identity, "the driver lets nobody set it: " + writable.Error(),
               "the firmware drives this fan: set its curve in the BIOS fan settings, or try a "
               "newer driver; leave-alone in kelvaned.conf stops kelvaned trying");
    return;
  }
  const core::Expected<int> mode = output.ReadMode();
  const core::Expected<int> duty = output.ReadDuty();
  // For mode and duty alike, a failed read takes the place of the history's record. seen is null
  // for an output with no history, and then only the reads decide.
  if (!mode)
    report.Add(identity, "its mode (" + pwm + "_enable) cannot be read: " + mode.Error(),
               "the driver gives this output no manual mode, so the firmware drives it: set its "
               "curve in the BIOS fan settings, or try a newer driver");
  else if (seen && seen->takeRefused)
    report.Add(identity, "kelvaned cannot take it: " + *seen->takeRefused, kLeaveItToTheFirmware);
  if (!duty)
    report.Add(identity, "its duty (" + pwm + ") cannot be read: " + duty.Error(),
               "look for the driver's messages in `sudo dmesg`; the firmware drives this fan "
               "meanwhile");
  else if (seen && seen->writeFailing)
    report.Add(identity, "writing its duty fails: " + *seen->writeFailing,
               "look for the driver's messages in `sudo dmesg`; some BIOSes lock the fan "
               "registers while their own fan control (\"Smart Fan\") is on: turn it off for "
               "this header");
  // Both repeat findings start at kTakenBackTimes occurrences and can come together with the
  // findings above.
  if (seen && seen->modeTakenBack >= kTakenBackTimes)
    report.Add(identity,
               "something keeps taking it back: its mode left manual " +
                   Count(seen->modeTakenBack, "time"),
               "the firmware or another fan program "
               "(fancontrol, a vendor tool) still drives it: " +
                   std::string(kLeaveItToTheFirmware) + ", or stop the other program");
  if (seen && seen->dutyChanged >= kTakenBackTimes)
    report.Add(identity,
               "another program keeps writing its duty (" + Count(seen->dutyChanged, "time") + ")",
               "stop the other fan program (fancontrol, "
               "a vendor tool), or leave the output to it with leave-alone in kelvaned.conf");
}

}  // namespace

std::vector<Finding> Diagnose(Backend& backend, const DaemonOptions& options, const Findings& seen,
                              bool controlling) {
  // Chips in the order the backend shows them.
  std::vector<std::pair<std::string, Chip>> chips;
  // A linear search keeps chips in the order the backend first shows them, which a map would not.
  auto chipNamed = [&chips](const std::string& name) -> Chip& {
    auto found = std::find_if(chips.begin(), chips.end(),
                              [&name](const auto& chip) { return chip.first == name; });
    if (found != chips.end()) return found->second;
    return chips.emplace_back(name, Chip{}).second;
  };
  for (const SensorReading& sensor : backend.Sensors()) {
    Chip& chip = chipNamed(ChipOf(sensor.identity));
    // A gone sensor still creates its chip's entry but never marks it present, and its fans count
    // as gone.
    if (!sensor.gone) chip.present = true;
    if (sensor.kind == SensorKind::Fan) ++(sensor.gone ? chip.goneFans : chip.fans);
  }
  for (const OutputDescription& output : backend.Outputs()) {
    Chip& chip = chipNamed(ChipOf(output.identity));
    // An output marks its chip both present and driving, even when none of its sensors read.
    chip.present = chip.outputs = true;
  }

  Report report;
  DiagnoseSystem(chips, backend, controlling, report);
  DiagnoseChips(chips, report);
  const std::string configuration = options.config.string();
  for (const OutputDescription& description : backend.Outputs()) {
    // Any finding for a left-alone output would describe kelvaned's choice not to drive it, so it
    // gets only this one.
    if (options.leaveAlone.count(description.identity)) {
      report.Add(description.identity,
                 "leave-alone in " + configuration +
                     " names it, so "
                     "kelvaned never drives it",
                 "if kelvaned should drive it, take it out of "
                 "leave-alone and `sudo systemctl restart kelvaned`");
      continue;
    }
    // An identity the backend gives no PwmOutput for gets no output findings.
    if (PwmOutput* output = backend.Output(description.identity))
      DiagnoseOutput(*output, seen.Of(description.identity), report);
  }
  // Only identities that match no output of the backend reach this finding.
  for (const std::string& identity : options.leaveAlone)
    if (std::none_of(backend.Outputs().begin(), backend.Outputs().end(),
                     [&identity](const auto& output) { return output.identity == identity; }))
      report.Add(identity,
                 "leave-alone in " + configuration +
                     " names it, but this machine has "
                     "no such output",
                 "correct the identity or take it out of leave-alone");
  return report.Take();
}

}  // namespace kelvaned
