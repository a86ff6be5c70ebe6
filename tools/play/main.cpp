// kelvane-play [--chain] SCRIPT: runs Kelvane headless on virtual time on the demo world and
// replays the script. Frames named by "shot" are written relative to the current folder.
//
// Without --chain the outside libraries simulate the world in-process, on virtual time, so a
// script replays the same way every time. With --chain the program runs as the daemon's client on
// the demo chain (a private bus and kelvaned on the simulated board, see demo/DemoChain.h), as
// scripts/run starts it; that world moves on the wall clock, so each "wait" also lets that much
// real time pass.
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string_view>
#include <system_error>

#include "demo/DemoChain.h"
#include "demo/DemoWorld.h"
#include "ScenarioPlayer.h"
#include "ScenarioScript.h"
#include "platform/Clock.h"

namespace {

constexpr const char* kDefaultBoard = "VANTARA VKA R2.0";

// A private folder for this run's demo world and registry, removed at the end.
class RunFolder {
 public:
  RunFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvane-play-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~RunFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

static int RunPlayer(int argc, char** argv) {
  const bool onChain = argc == 3 && std::string_view(argv[1]) == "--chain";
  if (argc != 2 && !onChain) {
    std::cerr << "usage: kelvane-play [--chain] SCRIPT\n";
    return 2;
  }
  const char* scriptPath = argv[argc - 1];
  std::ifstream file(scriptPath);
  if (!file) {
    std::cerr << "error: cannot read the script " << scriptPath << "\n";
    return 2;
  }
  std::stringstream text;
  text << file.rdbuf();
  const auto parsed = play::ParseScript(text.str());
  if (const auto* error = std::get_if<play::ParseError>(&parsed)) {
    std::cout << "error: " << error->line << ": " << error->why << std::endl;
    return 1;
  }
  const auto& script = std::get<play::Script>(parsed);

  const char* boardSetting = std::getenv("KELVANE_DEMO_BOARD");
  const std::string board = script.board                                         ? *script.board
                            : (boardSetting != nullptr && *boardSetting != '\0') ? boardSetting
                                                                                 : kDefaultBoard;
  RunFolder run;
  if (run.Path().empty()) {
    std::cerr << "error: cannot create a folder for the demo world\n";
    return 2;
  }
  const auto world = kelvane::demo::PrepareDemoWorld(board, run.Path() / "world");
  if (!world.ok) {
    std::cout << "error: 1: " << world.error << std::endl;
    return 1;
  }
  for (const auto& setting : world.environment) {
    setenv(setting.name.c_str(), setting.value.c_str(), 1);
  }
  // The read-outs may come from another source than the simulator (a fake hwmon tree read
  // through libsensors, in a test's private mount namespace).
  if (const char* source = std::getenv("KELVANE_PLAY_SENSOR_SOURCE"); source != nullptr && *source)
    setenv("QUILLMON_SOURCE", source, 1);
  setenv("KELVANE_REGISTRY", (run.Path() / "registry").c_str(), 1);
  setenv("KELVANE_HEADLESS", "1", 1);
  std::unique_ptr<kelvane::demo::DemoChain> chain;
  if (onChain) {
    auto started = kelvane::demo::DemoChain::Start(run.Path() / "world");
    if (!started.chain) {
      std::cout << "error: 0: " << started.error << std::endl;
      return 1;
    }
    chain = std::move(started.chain);
    chain->ExportEnvironment();
  }
  platform::Clock::UseVirtualTime();

  bool ok = false;
  {
    play::ScenarioPlayer player(std::cout,
                                onChain ? play::OutsideClock::Wall : play::OutsideClock::Virtual);
    try {
      player.Start();
    } catch (const std::exception& error) {
      // The program could not start (a model store that cannot be read, ...): no script line
      // is to blame.
      std::cout << "error: 0: the program did not start: " << error.what() << std::endl;
      return 1;
    }
    ok = player.Run(script, std::filesystem::current_path());
  }
  if (chain && !chain->Stop()) {
    std::cout << "error: 0: kelvaned did not end cleanly; its log: " << chain->DaemonLog().string()
              << std::endl;
    return 1;
  }
  return ok ? 0 : 1;
}

int main(int argc, char** argv) {
  // A failure nothing below caught still ends the run with a line the test scripts read.
  try {
    return RunPlayer(argc, argv);
  } catch (const std::exception& error) {
    std::cout << "error: 0: " << error.what() << std::endl;
  } catch (...) {
    std::cout << "error: 0: an unknown failure ended the run" << std::endl;
  }
  return 1;
}
