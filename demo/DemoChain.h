#pragma once
// The demo's chain of processes: a private message bus standing in for the system bus, the fan
// control daemon on its simulated board on that bus, and the settings that make the program's
// outside libraries talk to that daemon instead of simulating a world of their own.
//
//   program ── private bus (<world>/daemon/bus) ── kelvaned --backend sim
//
// The daemon keeps its state and its ownership record in the demo world, so what a user applies
// survives a restart of the demo. A world's first chain starts it on demo/kelvaned.state: the
// demo machine's fans were handed to the daemon before (at the Standard profile), so the board
// looks as its demo values say; a fan given back to the firmware there stays so. Stopping gives
// the daemon SIGTERM first, so it hands its outputs back, and only then ends the bus.

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DemoWorld.h"
#include "SupervisedProcess.h"

namespace kelvane::demo {

// Where the chain's programs are; the defaults are the ones of this build.
struct ChainPrograms {
  std::filesystem::path daemon = DefaultDaemonProgram();
  std::filesystem::path busDaemon = "/usr/bin/dbus-daemon";
  std::filesystem::path busConfig = DefaultBusConfig();

  static std::filesystem::path DefaultDaemonProgram();
  static std::filesystem::path DefaultBusConfig();
};

class DemoChain;

struct ChainStart {
  std::unique_ptr<DemoChain> chain;  // null when the chain did not come up
  std::string error;                 // why not: one line, then the log that tells more
};

class DemoChain {
 public:
  // Starts the bus and the daemon for the demo world laid out in `world` (see PrepareDemoWorld;
  // the daemon reads that world's settings from this process's environment) and waits until the
  // daemon answers on the bus. On failure nothing is left running.
  static ChainStart Start(const std::filesystem::path& world, const ChainPrograms& programs = {});

  // Stops what still runs, as Stop does.
  ~DemoChain();
  DemoChain(const DemoChain&) = delete;
  DemoChain& operator=(const DemoChain&) = delete;

  // What the program needs to use the chain: the bus address and the outside libraries' sources.
  std::vector<EnvironmentSetting> Environment() const;
  // Sets Environment() in this process, for a program run in it or started from it.
  void ExportEnvironment() const;
  std::string BusAddress() const;

  // Ends the daemon (SIGTERM; SIGKILL when it takes longer than a few seconds), then the bus,
  // and removes the bus socket. True when the daemon ended cleanly, its outputs given back.
  bool Stop();

  bool DaemonRunning() { return daemon_ && daemon_->Running(); }
  pid_t DaemonPid() const { return daemon_ ? daemon_->Pid() : -1; }
  pid_t BusPid() const { return bus_ ? bus_->Pid() : -1; }
  const std::filesystem::path& DaemonLog() const { return daemonLog_; }
  const std::filesystem::path& BusSocket() const { return socket_; }

 private:
  explicit DemoChain(const std::filesystem::path& world);
  std::string StartBus(const ChainPrograms& programs);
  std::string StartDaemon(const ChainPrograms& programs);

  std::filesystem::path folder_;        // <world>/daemon: state, run, logs (closed to others)
  std::filesystem::path socket_;        // the bus socket
  std::filesystem::path socketFolder_;  // a private folder made for the socket, when the world's
                                        // path is too long for one; removed at Stop
  std::filesystem::path daemonLog_;
  std::unique_ptr<SupervisedProcess> bus_;
  std::unique_ptr<SupervisedProcess> daemon_;
  std::optional<bool> stoppedCleanly_;  // once stopped
};

}  // namespace kelvane::demo
