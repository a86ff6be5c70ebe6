// Replays a scenario script against the real program, headless and on virtual time.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

#include "ScenarioScript.h"

namespace play {

// What "wait" does besides advancing the program's virtual time.
enum class OutsideClock {
  Virtual,  // the world outside the program is in-process and moves with virtual time
  Wall,     // the world outside runs in other processes on the wall clock (the demo chain's
            // daemon): a wait lets as much real time pass, in small steps, so the program's
            // refresh ticks read that world as it moves
};

class ScenarioPlayer {
 public:
  // `output` receives what "messages" prints and the error lines.
  explicit ScenarioPlayer(std::ostream& output, OutsideClock outside = OutsideClock::Virtual);
  ~ScenarioPlayer();
  ScenarioPlayer(const ScenarioPlayer&) = delete;
  ScenarioPlayer& operator=(const ScenarioPlayer&) = delete;

  // Starts the program (main form, director, scenes) on the platform as it is set up: the caller
  // has switched to headless mode and virtual time and pointed the outside libraries at a world.
  void Start();
  // Runs the script's lines in order. Returns false after printing "error: LINE: why" for the
  // first line that fails. Stops early, successfully, when the program closes its main window.
  bool Run(const Script& script, const std::filesystem::path& scriptFolder);
  // Closes the program the way closing the main window does.
  void Stop();

  bool ProgramClosed() const;

 private:
  // Returns an empty string on success, else why the line failed.
  std::string Execute(const Command& command, const std::filesystem::path& scriptFolder);

  void Wait(int milliseconds);

  std::ostream& output_;
  OutsideClock outside_;
  bool started_ = false;
};

}  // namespace play
