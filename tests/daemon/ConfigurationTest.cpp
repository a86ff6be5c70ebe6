// The daemon's configuration names every line it does not use and refuses relative paths; what
// it names that this machine lacks is said once the backend is known.
#include "DaemonOptions.h"

#include <gtest/gtest.h>

namespace kelvaned {
namespace {

// True when any fault contains text as a substring, so a test need not match a whole message word
// for word.
bool Mentions(const std::vector<std::string>& faults, const std::string& text) {
  for (const std::string& fault : faults)
    if (fault.find(text) != std::string::npos) return true;
  return false;
}

TEST(ConfigurationTest, LinesTheReaderPassesOverAreNamedWithTheirNumber) {
  struct Case {
    const char* why;
    std::string text;
    std::string fault;
  };
  // Each case holds one flaw, and the expected fault is checked as a prefix of the message: rfind
  // with position 0 returns 0 only when the text starts at the beginning.
  const std::vector<Case> cases = {
      {"a key before any section", "tick-ms = 500\n[daemon]\n",
       "line 1: key tick-ms before any section is ignored"},
      {"a line without =", "[daemon]\n; fine\n# fine too\ntick-ms 500\n",
       "line 4: \"tick-ms 500\" is neither [section] nor key = value"},
      {"a second [daemon]", "[daemon]\nramp = 20\n\n[Daemon]\ntick-ms = 500\n",
       "line 4: [Daemon] is there a second time"},
      {"a key twice", "[daemon]\ntick-ms = 500\ntick-ms = 700\n",
       "line 3: tick-ms is set a second time in [daemon]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    DaemonOptions options;
    const std::vector<std::string> faults = ReadConfiguration(c.text, options);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].rfind(c.fault, 0), 0u) << faults[0];
    // The first occurrence still counts; what was passed over changed nothing.
    EXPECT_NE(options.tick.count(), 700);
  }
  // Without any section line the key is one fault, and the tick keeps its default of 1000 ms.
  DaemonOptions options;
  EXPECT_EQ(ReadConfiguration("tick-ms = 500\n", options).size(), 1u);
  EXPECT_EQ(options.tick.count(), 1000);
}

TEST(ConfigurationTest, AValueFaultNamesItsLine) {
  DaemonOptions options;
  const auto faults =
      ReadConfiguration("[daemon]\n\ntick-ms = 1\n[control a/pwm1]\nramp = fast\n", options);
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_EQ(faults[0].rfind("line 3: [daemon] tick-ms: ", 0), 0u) << faults[0];
  EXPECT_EQ(faults[1].rfind("line 5: [control a/pwm1] ramp: ", 0), 0u) << faults[1];
}

TEST(ConfigurationTest, RelativePathsAreRefusedAndTheDefaultKept) {
  const DaemonOptions defaults;
  for (const char* key :
       {"state-dir", "run-dir", "metrics-textfile", "sensors-config", "import-state"}) {
    SCOPED_TRACE(key);
    DaemonOptions options;
    const auto faults =
        ReadConfiguration("[daemon]\n" + std::string(key) + " = var/kelvane\n", options);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].rfind("line 2: [daemon] " + std::string(key) + ": ", 0), 0u) << faults[0];
    EXPECT_TRUE(Mentions(faults, "absolute path"));
    EXPECT_EQ(options.stateDir, defaults.stateDir);
    EXPECT_EQ(options.runDir, defaults.runDir);
    EXPECT_TRUE(options.metricsTextfile.empty());
    EXPECT_TRUE(options.sensorsConfig.empty());
    EXPECT_TRUE(options.importState.empty());

    DaemonOptions fresh;
    const std::string flag = "--" + std::string(key);
    // On the command line each key takes its value from the next argument. A relative value fails
    // with a status mentioning the absolute path rule; an absolute one is taken.
    const core::Status read = ReadCommandLine({flag, "./here"}, fresh);
    ASSERT_FALSE(read);
    EXPECT_NE(read.Error().find("absolute path"), std::string::npos) << read.Error();
    EXPECT_TRUE(ReadCommandLine({flag, "/srv/kelvane/x"}, fresh));
  }
  // No state or run folder at all is no folder; an optional file left empty is off.
  DaemonOptions options;
  // Of the two empty values only state-dir is a fault; the empty metrics-textfile adds none.
  EXPECT_EQ(ReadConfiguration("[daemon]\nstate-dir =\nmetrics-textfile =\n", options).size(), 1u);
  EXPECT_EQ(options.stateDir, defaults.stateDir);
}

TEST(ConfigurationTest, SectionsAndLeaveAloneOfNoOutputAreNamed) {
  DaemonOptions options;
  // Reading accepts names it cannot check yet. Only NamesOfNoOutput, given this machine's outputs,
  // reports the unknown ones: first the control section with its line, then the leave-alone entry.
  // chip/pwm2 and chip/pwm3 match and pass.
  ASSERT_TRUE(ReadConfiguration("[daemon]\nleave-alone = chip/pwm3 nosuch/pwm1\n\n"
                                "[control chip/pwm2]\nramp = 5\n[control nosuch/pwm9]\nramp = 5\n",
                                options)
                  .empty());
  const std::vector<OutputDescription> outputs = {{"chip/pwm2", "CPU Fan", "chip/fan2"},
                                                  {"chip/pwm3", "Chassis", ""}};
  const std::vector<std::string> faults = NamesOfNoOutput(options, outputs);
  EXPECT_EQ(faults, (std::vector<std::string>{
                        "line 6: [control nosuch/pwm9] names no output of this machine",
                        "leave-alone: nosuch/pwm1 names no output of this machine"}));
}

}  // namespace
}  // namespace kelvaned
