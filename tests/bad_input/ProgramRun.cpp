/*
 * Runs the program's main form in a forked child, headless and on virtual time, and reports what
 * it showed. The child walks a fixed list of steps, each under its own catch, so a failing step is
 * shown as the event loop would show it and the next step still runs. It then writes key-value
 * lines to reportFile, with its stderr sent to reportFile plus ".stderr". The parent waits for the
 * child, parses the report with ReadReport, and adds the stderr text and how the child ended.
 */
#include "ProgramRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "app/Director.h"
#include "app/MainForm.h"
#include "gui/widgets/WdgImage.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "core/support/TextConversion.h"

namespace bad_input {
namespace {

// Each Advance moves the virtual clock by this many milliseconds, the span these steps let pass
// for one refresh.
constexpr int kRefreshMs = 3000;

// Turns line breaks into spaces so that one message stays on the one report line ReadReport reads;
// "Error\nretry" becomes "Error retry".
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// What the program does in the child; an exception escaping a step is shown as the program's
// event loop shows it, and the next step still runs.
void RunInChild(const std::filesystem::path& programFolder,
                const std::filesystem::path& reportFile) {
  // Virtual time is switched on first, so that Settle and Advance below move the clock instead of
  // waiting in real time.
  platform::Clock::UseVirtualTime();
  platform::SetProgramFolder(programFolder);
  Application->Initialize();
  ProgramRunOutcome outcome;
  std::unique_ptr<TMainForm> form;
  // Only std::exception is caught here; anything else leaves RunInChild, and the child then ends
  // with status 3.
  const auto step = [](const auto& action) {
    try {
      action();
    } catch (const std::exception& error) {
      Application->ShowException(error);
    }
  };
  step([&] {
    form = std::make_unique<TMainForm>();
    form->Show();
    platform::Clock::Settle();
    // Counts as opened only when the form is visible and its width equals the director's
    // background width, so a window of any other width reads false.
    outcome.windowOpened = form->Visible() && form->Width() > 0 &&
                           form->Width() == form->GetDirector().Background().Width();
    outcome.modelName = core::Utf16ToUtf8(form->GetDirector().GetModelName());
  });
  // If the form could not be made, the scene steps are skipped, but the report is still written
  // with false flags and an empty model name.
  if (form) {
    step([&] { platform::Clock::Advance(kRefreshMs); });
    step([&] {
      Director& director = form->GetDirector();
      director.SwitchScene(Director::kFanControlScene);
      platform::Clock::Settle();
      outcome.fanControlShown =
          &director.CurrentScene() == &director.SceneAt(Director::kFanControlScene);
    });
    step([&] { platform::Clock::Advance(kRefreshMs); });
    step([&] {
      form->GetDirector().SwitchScene(Director::kSensorScene);
      platform::Clock::Advance(kRefreshMs);
    });
    // Closing is a step of its own, so an exception while tearing down the form is still shown and
    // recorded before the report is written.
    step([&] { form.reset(); });
  }

  // The report is written only after every step; a child that dies earlier leaves no file, and
  // ReadReport then gives a default outcome.
  std::ofstream report(reportFile, std::ios::trunc);
  report << "window " << outcome.windowOpened << "\n";
  report << "fancontrol " << outcome.fanControlShown << "\n";
  report << "model " << outcome.modelName << "\n";
  // Each message box the run showed becomes one "message CAPTION|TEXT" line.
  for (const auto& shown : platform::ShownMessageBoxes()) {
    report << "message " << OneLine(core::Utf16ToUtf8(shown.Caption)) << "|"
           << OneLine(core::Utf16ToUtf8(shown.Text)) << "\n";
  }
}

// Splits each line at its first space into key and value; a line without a space gets an empty
// value, and unknown keys are ignored. Flags are true only for the exact value "1", so "window 0"
// and a bare "window" both read false, and a missing file yields the defaults.
ProgramRunOutcome ReadReport(const std::filesystem::path& reportFile) {
  ProgramRunOutcome outcome;
  std::ifstream report(reportFile);
  std::string line;
  while (std::getline(report, line)) {
    const auto space = line.find(' ');
    const std::string key = line.substr(0, space);
    const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    if (key == "window") outcome.windowOpened = value == "1";
    if (key == "fancontrol") outcome.fanControlShown = value == "1";
    if (key == "model") outcome.modelName = value;
    if (key == "message") outcome.messages.push_back(value);
  }
  return outcome;
}

}  // namespace

ProgramRunOutcome RunProgram(const std::filesystem::path& programFolder,
                             const Environment& environment,
                             const std::filesystem::path& reportFile) {
  // Removed first, so a report left by an earlier run is never read when this child writes none.
  std::filesystem::remove(reportFile);
  // For a reportFile of "out/run" this is "out/run.stderr".
  const std::filesystem::path errorFile = reportFile.string() + ".stderr";
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // Only the child's environment changes; each pair is added to what it inherited or overwrites
    // it.
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    // If the file cannot be opened, stderr stays the parent's.
    const int errors = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (errors >= 0) dup2(errors, STDERR_FILENO);
    try {
      RunInChild(programFolder, reportFile);
    } catch (...) {
      // Any exception from setup or from writing the report ends the child with status 3, so the
      // outcome's ending reads "exit 3".
      _exit(3);
    }
    // No static destructors or test framework shutdown in the child.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ProgramRunOutcome outcome = ReadReport(reportFile);
  std::ifstream errors(errorFile);
  outcome.errorOutput.assign(std::istreambuf_iterator<char>(errors),
                             std::istreambuf_iterator<char>());
  if (WIFEXITED(status)) {
    outcome.ending = "exit " + std::to_string(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    outcome.ending = "signal " + std::to_string(WTERMSIG(status));
  }
  return outcome;
}

}  // namespace bad_input
