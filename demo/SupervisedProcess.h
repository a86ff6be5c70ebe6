#pragma once
// A helper process of the demo chain (the private bus, the fan control daemon): started in its
// own process group, so a Ctrl-C at the terminal reaches only the program in front and the chain
// is stopped in order, and bound to the life of the thread that starts it, so it is told to stop
// (SIGTERM) even when that process dies without cleaning up.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvane::demo {

class SupervisedProcess {
 public:
  // Starts `arguments` (the first is the program's path) with the environment of this process
  // plus `extraEnvironment` ("NAME=value"), its output appended to `log`. Never throws: a
  // program that cannot be started ends at once with status 127 and says why in the log.
  SupervisedProcess(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& extraEnvironment,
                    const std::filesystem::path& log);
  // Stops it as Stop does, with a short grace time.
  ~SupervisedProcess();
  SupervisedProcess(const SupervisedProcess&) = delete;
  SupervisedProcess& operator=(const SupervisedProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // True while it runs (an ended process is reaped here).
  bool Running();
  // Its exit status (128 + signal when a signal ended it), once it has ended.
  std::optional<int> ExitStatus() const { return status_; }
  // Waits up to `timeout` for it to end; its status, none when it still runs.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  // SIGTERM, up to `grace` to end, then SIGKILL. Its exit status.
  int Stop(std::chrono::milliseconds grace);

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

}  // namespace kelvane::demo
