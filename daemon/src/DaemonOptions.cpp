#include "DaemonOptions.h"

#include "platform/PrivateProfile.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

namespace kelvaned {
namespace {

std::optional<double> Decimal(std::string_view text, double lowest, double highest) {
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || text.empty() ||
      !std::isfinite(value) || value < lowest || value > highest)
    return std::nullopt;
  return value;
}

int PercentToDuty(double percent) { return static_cast<int>(std::lround(percent * 255 / 100)); }

// One key of a [daemon] or [control] section on `tuning`; the fault, or nothing.
std::optional<std::string> ReadTuningKey(const std::string& key, const std::string& value,
                                         ControlTuning& tuning, std::optional<int>* minimalDuty) {
  auto percent = Decimal(value, 0, 100);
  if (key == "hysteresis") {
    auto degrees = Decimal(value, 0, 50);
    if (!degrees) return "hysteresis must be 0 to 50 degrees";
    tuning.hysteresis = *degrees;
  } else if (key == "ramp") {
    auto ramp = Decimal(value, 0.1, 100);
    if (!ramp) return "ramp must be 0.1 to 100 percent per second";
    tuning.rampPerSecond = *ramp * 255 / 100;
  } else if (key == "start-duty" || key == "stop-duty" || key == "minimal-duty") {
    if (!percent) return key + " must be 0 to 100 percent";
    if (key == "start-duty") tuning.startDuty = PercentToDuty(*percent);
    if (key == "stop-duty") tuning.stopDuty = PercentToDuty(*percent);
    if (key == "minimal-duty") {
      if (!minimalDuty) return "minimal-duty belongs in a [control ...] section";
      *minimalDuty = PercentToDuty(*percent);
      tuning.minimalDuty = **minimalDuty;
    }
  } else {
    return "unknown option";
  }
  return std::nullopt;
}

std::optional<std::string> ReadDaemonKey(const std::string& key, const std::string& value,
                                         DaemonOptions& options) {
  if (key == "backend") {
    if (value != "hwmon" && value != "sim") return "backend must be hwmon or sim";
    options.backend = value;
  } else if (key == "tick-ms") {
    auto tick = Decimal(value, 10, 60000);
    if (!tick) return "tick-ms must be 10 to 60000";
    options.tick = std::chrono::milliseconds(static_cast<long>(*tick));
  } else if (key == "bus-wait-ms" || key == "sleep-wait-ms") {
    auto wait = Decimal(value, 100, 3600000);
    if (!wait) return key + " must be 100 to 3600000";
    (key == "bus-wait-ms" ? options.busWait : options.sleepWait) =
        std::chrono::milliseconds(static_cast<long>(*wait));
  } else if (key == "sim-speed") {
    auto speed = Decimal(value, 0.01, 1000);
    if (!speed) return "sim-speed must be 0.01 to 1000";
    options.simSpeed = *speed;
  } else if (key == "leave-alone") {
    std::istringstream words(value);
    for (std::string identity; words >> identity;) {
      if (!identity.empty() && identity.back() == ',') identity.pop_back();
      if (!identity.empty()) options.leaveAlone.insert(identity);
    }
  } else if (key == "metrics-textfile") {
    options.metricsTextfile = value;
  } else if (key == "sensors-config") {
    options.sensorsConfig = value;
  } else if (key == "state-dir") {
    options.stateDir = value;
  } else if (key == "run-dir") {
    options.runDir = value;
  } else if (key == "import-state") {
    options.importState = value;
  } else {
    return ReadTuningKey(key, value, options.tuning, nullptr);
  }
  return std::nullopt;
}

}  // namespace

ControlTuning DaemonOptions::TuningFor(const std::string& identity) const {
  auto own = perControl.find(identity);
  ControlTuning tuning = own != perControl.end() ? own->second : this->tuning;
  auto minimal = minimalDuty.find(identity);
  if (minimal != minimalDuty.end()) tuning.minimalDuty = minimal->second;
  return tuning;
}

OutputRole DaemonOptions::RoleFor(const OutputDescription& output) const {
  auto configured = roles.find(output.identity);
  return configured != roles.end() ? configured->second : RoleOfOutput(output);
}

std::vector<std::string> ReadConfiguration(std::string_view text, DaemonOptions& options) {
  std::vector<std::string> faults;
  platform::ProfileDocument document = platform::ProfileDocument::Parse(text);
  // The daemon section first: control sections start from its tuning.
  for (const std::string& key : document.KeyNames("daemon"))
    if (auto fault = ReadDaemonKey(key, *document.Find("daemon", key), options))
      faults.push_back("[daemon] " + key + ": " + *fault);
  for (const std::string& section : document.SectionNames()) {
    constexpr std::string_view prefix = "control ";
    if (section == "daemon") continue;
    if (section.rfind(prefix, 0) != 0) {
      faults.push_back("[" + section + "]: unknown section");
      continue;
    }
    const std::string identity = section.substr(prefix.size());
    ControlTuning tuning = options.tuning;
    std::optional<int> minimalDuty;
    for (const std::string& key : document.KeyNames(section)) {
      const std::string& value = *document.Find(section, key);
      if (key == "role") {
        if (std::optional<OutputRole> role = ParseOutputRole(value))
          options.roles[identity] = *role;
        else
          faults.push_back("[" + section + "] role: role must be cpu, chassis or other");
        continue;
      }
      if (auto fault = ReadTuningKey(key, value, tuning, &minimalDuty))
        faults.push_back("[" + section + "] " + key + ": " + *fault);
    }
    options.perControl[identity] = tuning;
    if (minimalDuty) options.minimalDuty[identity] = *minimalDuty;
  }
  return faults;
}

std::filesystem::path ConfigPathFrom(const std::vector<std::string>& arguments) {
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
    if (arguments[i] == "--config") return arguments[i + 1];
  return DaemonOptions{}.config;
}

outside::Status ReadCommandLine(const std::vector<std::string>& arguments, DaemonOptions& options) {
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
      return outside::Failure{"unknown option " + argument + " (see --help)"};
    if (i + 1 >= arguments.size()) return outside::Failure{argument + " needs a value"};
    const std::string& value = arguments[++i];
    if (option->second.empty()) {
      options.config = value;
      continue;
    }
    if (auto fault = ReadDaemonKey(option->second, value, options))
      return outside::Failure{argument + ": " + *fault};
  }
  return outside::Done{};
}

const char* const kUsage =
    "usage: kelvaned [options]\n"
    "  Drives the fans' pwm outputs from the fan curves and gives them back on exit.\n"
    "  --backend hwmon|sim       the machine's chips (default) or a simulated board\n"
    "  --config FILE             options file (default /etc/kelvane/kelvaned.conf)\n"
    "  --state-dir DIR           curves, profiles and names (default /var/lib/kelvane)\n"
    "  --run-dir DIR             the ownership record (default /run/kelvane)\n"
    "  --tick-ms N               control period (default 1000)\n"
    "  --metrics-textfile FILE   write Prometheus text each tick\n"
    "  --sensors-config FILE     libsensors configuration (default the system's)\n"
    "  --sim-speed X             run the simulated board X times faster\n"
    "  --import-state FILE       in-process service state to import once\n"
    "  --restore                 give back every output the record names, then exit\n";

}  // namespace kelvaned
