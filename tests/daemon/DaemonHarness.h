#pragma once
// Runs kelvaned as the tests need it: on a private dbus-daemon (pointed to by
// DBUS_SYSTEM_BUS_ADDRESS), beside a fake polkit authority and, when asked, a fake logind, with
// its folders in a temporary folder; and runs kelvanectl against it.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kelvaned::testing {

constexpr uid_t kNobody = 65534;

class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& arguments, const std::filesystem::path& log,
               std::optional<uid_t> user = std::nullopt);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  void Signal(int signal) const;
  // The exit status (or 128 + signal); none when it did not end in time.
  std::optional<int> Wait(std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = -1;  // once ended
};

struct CommandResult {
  int status = -1;
  std::string out;
  std::string err;
};

CommandResult RunCommand(const std::vector<std::string>& arguments,
                         std::optional<uid_t> user = std::nullopt);

// Polls until `done` holds or the time is up.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

std::string ReadText(const std::filesystem::path& file);
void WriteText(const std::filesystem::path& file, const std::string& text);

class DaemonHarness {
 public:
  // `authorityOptions` go to the fake authority after its --deny-uid nobody.
  explicit DaemonHarness(bool withLogind = false, std::vector<std::string> authorityOptions = {});
  ~DaemonHarness();

  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path StateDir() const { return folder_ / "state"; }
  std::filesystem::path RunDir() const { return folder_ / "run"; }
  std::filesystem::path Log() const { return folder_ / "kelvaned.log"; }

  // Starts kelvaned with the harness's folders, a 50 ms tick and `arguments`, and waits until
  // it answers on the bus.
  void StartDaemon(const std::vector<std::string>& arguments);
  ChildProcess& Daemon() { return *daemon_; }
  // Ends the daemon with `signal`; its exit status.
  std::optional<int> StopDaemon(int signal);

  CommandResult Ctl(const std::vector<std::string>& arguments,
                    std::optional<uid_t> user = std::nullopt) const;
  // A control's property read straight from the bus ("Rpm", "OutputDuty", "Stalled", ...).
  double ControlNumber(const std::string& identity, const char* property) const;
  ChildProcess* Logind() { return logind_.get(); }
  // Starts the fake logind (again) and waits until it owns its name.
  void StartLogind();
  unsigned InhibitorsHeld() const;

  // Ends the private bus and the fakes on it, as a restart of the system bus does; StartBus
  // brings a new bus up on the same socket with the fakes that were there.
  void StopBus();
  void StartBus();
  // Sends logind's PrepareForSleep(`sleeping`) straight to the daemon's unique name from a
  // connection of `user`, as anyone on the bus can; false when it could not be sent.
  bool SendSleepSignalAs(uid_t user, bool sleeping) const;

  static std::filesystem::path ProgramFolder();  // where kelvaned and kelvanectl are
  static std::filesystem::path TestFolder();     // where the fake services are

 private:
  std::filesystem::path folder_;
  std::vector<std::string> authorityOptions_;
  bool withLogind_ = false;
  std::unique_ptr<ChildProcess> bus_;
  std::unique_ptr<ChildProcess> authority_;
  std::unique_ptr<ChildProcess> logind_;
  std::unique_ptr<ChildProcess> daemon_;
};

}  // namespace kelvaned::testing
