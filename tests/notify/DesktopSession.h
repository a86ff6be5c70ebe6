#pragma once
// A user's desktop session as kelvane-notify sees it, for tests: a private session bus with the
// fake notification server on it and the agent itself, whose Notify calls are read back from
// the server's log. The system bus (a fake daemon's or the real one's) is the test's own.

#include "tests/daemon/DaemonHarness.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kelvanenotify::testing {

struct Notified {
  unsigned id = 0;
  unsigned replaces = 0;
  int urgency = -1;
  std::string summary;
  std::string body;
};

// Starts dbus-daemon with `config` on the socket `folder`/`name` and waits for the socket.
std::unique_ptr<kelvaned::testing::ChildProcess> StartPrivateBus(
    const std::filesystem::path& folder, const std::string& name, const std::string& config);

class DesktopSession {
 public:
  // Starts the session bus in `folder` and points DBUS_SESSION_BUS_ADDRESS at it.
  explicit DesktopSession(std::filesystem::path folder);
  // Ends the agent (which must end cleanly on SIGTERM), the server and the bus.
  ~DesktopSession();
  DesktopSession(const DesktopSession&) = delete;
  DesktopSession& operator=(const DesktopSession&) = delete;

  // The fake notification server, answering with ids counted from `firstId`.
  void StartServer(unsigned firstId = 1);
  void StopServer();
  // Starts kelvane-notify and waits until it listens for the daemon's alerts.
  void StartAgent(int coalesceMs);
  kelvaned::testing::ChildProcess* Agent() { return agent_.get(); }
  // For a test that ended the agent itself.
  void ForgetAgent() { agent_.reset(); }

  bool AgentSaid(const std::string& words) const;
  std::vector<Notified> Notifications() const;
  // Waits for `count` notifications, then two coalescing windows longer to see no more come.
  std::vector<Notified> SettledNotifications(std::size_t count) const;

  std::filesystem::path AgentLog() const { return folder_ / "agent.log"; }
  std::filesystem::path ServerLog() const { return folder_ / "server.log"; }

 private:
  std::filesystem::path folder_;
  int coalesceMs_ = 0;
  std::unique_ptr<kelvaned::testing::ChildProcess> bus_, server_, agent_;
};

}  // namespace kelvanenotify::testing
