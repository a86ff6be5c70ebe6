/*
 * Fills DaemonOptions from kelvaned.conf and the command line. ReadConfiguration takes line
 * numbers and unread lines from ConfigurationLines and values from ProfileDocument. [daemon] keys
 * and command-line values go through ReadDaemonKey and control keys through ReadTuningKey, so both
 * sources share one set of checks. Faults in the file are collected as sentences while the rest
 * still applies, but ReadCommandLine stops at the first one. TuningFor and RoleFor then answer per
 * output, and NamesOfNoOutput names sections and leave-alone entries that match no output.
 */
#include "DaemonOptions.h"

#include "AlertConfiguration.h"
#include "ConfigurationLines.h"

#include "core/support/ProfileDocument.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

namespace kelvaned {
namespace {

std::optional<double> Decimal(std::string_view text, double lowest, double highest) {
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one finite number in range: empty text, trailing characters, a leading
  // blank or '+', inf and nan all give nothing.
  if (error != std::errc{} || end != text.data() + text.size() || text.empty() ||
      !std::isfinite(value) || value < lowest || value > highest)
    return std::nullopt;
  return value;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// 50 % gives 127.5, rounded to 128; 100 % gives 255.
int PercentToDuty(double percent) { return static_cast<int>(std::lround(percent * 255 / 100)); }

// One key of a [daemon] or [control] section on `tuning`; the fault, or nothing.
std::optional<std::string> ReadTuningKey(const std::string& key, const std::string& value,
                                         ControlTuning& tuning, std::optional<int>* minimalDuty) {
  // Parsed for every key but used only by the three duty keys. Each branch returns its fault
  // before assigning, so a rejected value leaves the tuning as it was.
  auto percent = Decimal(value, 0, 100);
  if (key == "hysteresis") {
    auto degrees = Decimal(value, 0, 50);
    if (!degrees) return "hysteresis must be 0 to 50 degrees";
    tuning.hysteresis = *degrees;
  } else if (key == "ramp") {
    auto ramp = Decimal(value, 0.1, 100);
    if (!ramp) return "ramp must be 0.1 to 100 percent per second";
    // A percent of full duty per second becomes duty steps: 10 gives 25.5.
    tuning.rampPerSecond = *ramp * 255 / 100;
  } else if (key == "lost-seconds" || key == "stall-seconds") {
    auto seconds = Decimal(value, 0.1, 30);
    if (!seconds) return key + " must be 0.1 to 30 seconds";
    // Rounded to whole milliseconds: 2.5 gives 2500.
    const auto length = std::chrono::milliseconds(std::lround(*seconds * 1000));
    (key == "lost-seconds" ? tuning.lostAfter : tuning.stallAfter) = length;
  } else if (key == "start-duty" || key == "stop-duty" || key == "minimal-duty") {
    if (!percent) return key + " must be 0 to 100 percent";
    if (key == "start-duty") tuning.startDuty = PercentToDuty(*percent);
    if (key == "stop-duty") tuning.stopDuty = PercentToDuty(*percent);
    if (key == "minimal-duty") {
      // ReadDaemonKey passes null, so minimal-duty is taken only in a control section, where it is
      // kept both on the tuning and apart, for DaemonOptions::minimalDuty.
      if (!minimalDuty) return "minimal-duty belongs in a [control ...] section";
      *minimalDuty = PercentToDuty(*percent);
      tuning.minimalDuty = **minimalDuty;
    }
  } else {
    // Also reached for daemon-only keys such as tick-ms when they appear in a control section.
    return "unknown option";
  }
  return std::nullopt;
}

// The option a path key sets; null for keys that are not paths.
std::filesystem::path* PathOption(const std::string& key, DaemonOptions& options) {
  // Returns the member's address, so ReadDaemonKey checks and sets every path the same way.
  if (key == "metrics-textfile") return &options.metricsTextfile;
  if (key == "sensors-config") return &options.sensorsConfig;
  if (key == "state-dir") return &options.stateDir;
  if (key == "run-dir") return &options.runDir;
  if (key == "import-state") return &options.importState;
  return nullptr;
}

std::optional<std::string> ReadDaemonKey(const std::string& key, const std::string& value,
                                         DaemonOptions& options) {
  if (key == "backend") {
    if (value != "hwmon" && value != "sim") return "backend must be hwmon or sim";
    options.backend = value;
  } else if (key == "tick-ms") {
    // A longer tick would leave a fan unwatched for seconds on end.
    auto tick = Decimal(value, 10, 5000);
    if (!tick) return "tick-ms must be 10 to 5000";
    // The cast drops any fraction: 999.9 gives 999 ms.
    options.tick = std::chrono::milliseconds(static_cast<long>(*tick));
  } else if (key == "bus-wait-ms" || key == "sleep-wait-ms") {
    auto wait = Decimal(value, 100, 3600000);
    if (!wait) return key + " must be 100 to 3600000";
    (key == "bus-wait-ms" ? options.busWait : options.sleepWait) =
        std::chrono::milliseconds(static_cast<long>(*wait));
  } else if (key == "alert-repeat-minutes") {
    auto minutes = Decimal(value, 1, 1440);
    if (!minutes) return "alert-repeat-minutes must be 1 to 1440";
    // Rounded to whole minutes: 2.5 gives 3.
    options.alertRepeat = std::chrono::minutes(std::lround(*minutes));
  } else if (key == "sim-speed") {
    auto speed = Decimal(value, 0.01, 1000);
    if (!speed) return "sim-speed must be 0.01 to 1000";
    options.simSpeed = *speed;
  } else if (key == "take") {
    if (value != "asked" && value != "all") return "take must be asked or all";
    options.take = value == "all" ? TakeOutputs::All : TakeOutputs::WhenAsked;
  } else if (key == "leave-alone") {
    // Words split on blanks, and only a trailing comma is stripped, so "a, b" and "a b" both add a
    // and b; the entries add to any already there.
    std::istringstream words(value);
    for (std::string identity; words >> identity;) {
      if (!identity.empty() && identity.back() == ',') identity.pop_back();
      if (!identity.empty()) options.leaveAlone.insert(identity);
    }
  } else if (std::filesystem::path* path = PathOption(key, options)) {
    // The daemon's working folder is wherever it was started: a relative path would follow it.
    const bool mayBeEmpty = key != "state-dir" && key != "run-dir";
    // An empty value passes for the other path keys but not for state-dir or run-dir; any value
    // that is not empty must start with '/'.
    if (value.empty() ? !mayBeEmpty : value.front() != '/')
      return key + " must be an absolute path (starting with /), not \"" + value + "\"";
    *path = value;
  } else {
    // Anything else is a tuning key on the daemon-wide tuning, and with no place for a minimal
    // duty, minimal-duty is refused here.
    return ReadTuningKey(key, value, options.tuning, nullptr);
  }
  return std::nullopt;
}

}  // namespace

ControlTuning DaemonOptions::TuningFor(const std::string& identity) const {
  auto own = perControl.find(identity);
  // A control section's tuning already started from the daemon's, so only a control without a
  // section falls back to the daemon tuning here.
  ControlTuning tuning = own != perControl.end() ? own->second : this->tuning;
  auto minimal = minimalDuty.find(identity);
  // The minimal duty from the control's section goes on top in either case.
  if (minimal != minimalDuty.end()) tuning.minimalDuty = minimal->second;
  return tuning;
}

sensorroles::FanRole DaemonOptions::RoleFor(const OutputDescription& output) const {
  auto configured = roles.find(output.identity);
  // A configured role wins over the one taken from the output itself.
  return configured != roles.end() ? configured->second : RoleOfOutput(output);
}

std::vector<std::string> ReadConfiguration(std::string_view text, DaemonOptions& options) {
  std::vector<std::string> faults;
  const ConfigurationLines lines = ConfigurationLines::Scan(text);
  // The scan's sentences come first, then the value faults in the order they are found.
  faults = lines.Ignored();
  auto at = [&lines](const std::string& section, const std::string& key) {
    const std::size_t line = lines.LineOf(section, key);
    // A line of 0 means the scan did not find the name, so the prefix is left out.
    return line ? "line " + std::to_string(line) + ": " : std::string();
  };
  core::ProfileDocument document = core::ProfileDocument::Parse(text);
  // The daemon section first: control sections start from its tuning.
  for (const std::string& key : document.KeyNames("daemon"))
    if (auto fault = ReadDaemonKey(key, *document.Find("daemon", key), options))
      faults.push_back(at("daemon", key) + "[daemon] " + key + ": " + *fault);
  for (const std::string& section : document.SectionNames()) {
    constexpr std::string_view prefix = "control ";
    // Names match in any case, as the reader matches them; a repeated one is named by the scan.
    if (SameName(section, "daemon")) continue;
    if (section.rfind(kAlertSectionPrefix, 0) == 0) {
      // An alert section that fails to read is reported and dropped, and the rest of the file
      // still applies.
      auto rule = ReadAlertSection(document, section, AlertOrigin::Configuration);
      if (rule)
        options.alerts.push_back(rule.Value());
      else
        faults.push_back(at(section, "") + "[" + section + "]: " + rule.Error() +
                         " (the alert is left out)");
      continue;
    }
    if (SameName(section, "history")) {
      for (const std::string& key : document.KeyNames(section))
        if (auto fault = ReadHistoryKey(key, *document.Find(section, key), options.history))
          faults.push_back(at(section, key) + "[" + section + "] " + key + ": " + *fault);
      continue;
    }
    // Any other section must start with "control "; the rest is the output identity, so "[control
    // fan1]" gives "fan1".
    if (section.rfind(prefix, 0) != 0) {
      faults.push_back(at(section, "") + "[" + section + "]: unknown section");
      continue;
    }
    const std::string identity = section.substr(prefix.size());
    // Kept even when every key of the section is faulty, so NamesOfNoOutput can point at the
    // header.
    options.controlSectionLines[identity] = lines.LineOf(section, "");
    // Copied after all of [daemon] has been read, so a control section inherits every daemon-wide
    // value it does not set itself.
    ControlTuning tuning = options.tuning;
    std::optional<int> minimalDuty;
    for (const std::string& key : document.KeyNames(section)) {
      const std::string& value = *document.Find(section, key);
      // role is a key only a control section takes, and it is not part of ControlTuning.
      if (key == "role") {
        if (std::optional<sensorroles::FanRole> role = sensorroles::ParseFanRole(value))
          options.roles[identity] = *role;
        else
          faults.push_back(at(section, key) + "[" + section +
                           "] role: role must be cpu, chassis, pump or other");
        continue;
      }
      if (auto fault = ReadTuningKey(key, value, tuning, &minimalDuty))
        faults.push_back(at(section, key) + "[" + section + "] " + key + ": " + *fault);
    }
    options.perControl[identity] = tuning;
    // Stored only when it was given, so TuningFor overrides the minimal duty of just those
    // controls.
    if (minimalDuty) options.minimalDuty[identity] = *minimalDuty;
  }
  return faults;
}

std::vector<std::string> NamesOfNoOutput(const DaemonOptions& options,
                                         const std::vector<OutputDescription>& outputs) {
  std::set<std::string> present;
  for (const OutputDescription& output : outputs) present.insert(output.identity);
  std::vector<std::string> faults;
  for (const auto& [identity, line] : options.controlSectionLines)
    if (!present.count(identity))
      faults.push_back((line ? "line " + std::to_string(line) + ": " : std::string()) +
                       "[control " + identity + "] names no output of this machine");
  for (const std::string& identity : options.leaveAlone)
    if (!present.count(identity))
      faults.push_back("leave-alone: " + identity + " names no output of this machine");
  return faults;
}

std::filesystem::path ConfigPathFrom(const std::vector<std::string>& arguments) {
  // The first --config followed by a value wins; a trailing --config with no value is passed over,
  // and the default is used.
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
    if (arguments[i] == "--config") return arguments[i + 1];
  return DaemonOptions{}.config;
}

core::Status ReadCommandLine(const std::vector<std::string>& arguments, DaemonOptions& options) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--restore") {
      options.restore = true;
      continue;
    }
    if (argument == "--help" || argument == "-h") {
      options.help = true;
      continue;
    }
    // Each flag maps to the conf key it sets, so a value passes the same checks as in the file; ""
    // marks --config, which is no conf key.
    static const std::map<std::string, std::string> valued = {
        {"--backend", "backend"},
        {"--tick-ms", "tick-ms"},
        {"--state-dir", "state-dir"},
        {"--run-dir", "run-dir"},
        {"--metrics-textfile", "metrics-textfile"},
        {"--sensors-config", "sensors-config"},
        {"--sim-speed", "sim-speed"},
        {"--import-state", "import-state"},
        {"--config", ""}};
    auto option = valued.find(argument);
    if (option == valued.end())
      return core::Failure{"unknown option " + argument + " (see --help)"};
    // A flag at the end with no value fails rather than taking a default.
    if (i + 1 >= arguments.size()) return core::Failure{argument + " needs a value"};
    const std::string& value = arguments[++i];
    if (option->second.empty()) {
      options.config = value;
      continue;
    }
    // The first fault ends the parse; a flag given twice keeps its later value.
    if (auto fault = ReadDaemonKey(option->second, value, options))
      return core::Failure{argument + ": " + *fault};
  }
  return core::Done{};
}

// Lists every option ReadCommandLine takes except --help and -h.
const char* const kUsage =
    "usage: kelvaned [options]\n"
    "  Drives the fans' pwm outputs from the fan curves and gives them back on exit.\n"
    "  --backend hwmon|sim       the machine's chips (default) or a simulated board\n"
    "  --config FILE             options file (default /etc/kelvane/kelvaned.conf)\n"
    "  --state-dir DIR           curves, profiles and names (default /var/lib/kelvane)\n"
    "  --run-dir DIR             the ownership record (default /run/kelvane)\n"
    "  --tick-ms N               control period, 10 to 5000 (default 1000)\n"
    "  --metrics-textfile FILE   write Prometheus text each tick\n"
    "  --sensors-config FILE     libsensors configuration (default the system's)\n"
    "  --sim-speed X             run the simulated board X times faster\n"
    "  --import-state FILE       in-process service state to import once\n"
    "  --restore                 give back every output the record names, then exit\n";

}  // namespace kelvaned
