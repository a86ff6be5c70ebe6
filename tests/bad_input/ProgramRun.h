// Runs the whole program headless on virtual time in a child process, so that each run starts
// with fresh libraries and singletons: it opens the main window, lets the sensor scene refresh,
// shows the fan control scene, refreshes it, goes back, and closes. The outcome says what the
// user would have seen. The report and the child's stderr are kept beside reportFile.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace bad_input {

struct ProgramRunOutcome {
  std::string ending;                 // "exit 0" when the child finished, else how it died
  std::vector<std::string> messages;  // every message box, as "CAPTION|TEXT"
  bool windowOpened = false;          // the main window was shown with the background's size
  bool fanControlShown = false;       // the fan control scene became the current one
  std::string modelName;              // the board's model name from the model store
  std::string errorOutput;            // what the run wrote to stderr (the libraries' own notes)
};

using Environment = std::vector<std::pair<std::string, std::string>>;

ProgramRunOutcome RunProgram(const std::filesystem::path& programFolder,
                             const Environment& environment,
                             const std::filesystem::path& reportFile);

}  // namespace bad_input
