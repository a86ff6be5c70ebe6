/*
 * Runs a private D-Bus session for the notify agent's tests. The constructor starts a dbus-daemon
 * and exports its address, so the server and agent started later connect to it. StartServer and
 * StartAgent launch child processes that log into the folder and wait until each is ready. Every
 * observation is made by rereading those logs. The destructor stops the agent with SIGTERM and
 * expects exit status 0, then stops the server and the bus.
 */
#include "DesktopSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace kelvanenotify::testing {

using kelvaned::testing::ChildProcess;
using kelvaned::testing::DaemonHarness;
using kelvaned::testing::ReadText;
using kelvaned::testing::RunCommand;
using kelvaned::testing::WaitUntil;
using namespace std::chrono_literals;

// The socket file appearing is taken as readiness. A timeout is only an EXPECT failure, because
// ASSERT cannot be used in a function that returns a value, so the bus is returned either way.
std::unique_ptr<ChildProcess> StartPrivateBus(const std::filesystem::path& folder,
                                              const std::string& name, const std::string& config) {
  const std::filesystem::path socket = folder / name;
  auto bus = std::make_unique<ChildProcess>(
      std::vector<std::string>{"/usr/bin/dbus-daemon", "--nofork", "--nopidfile",
                               "--config-file=" + config, "--address=unix:path=" + socket.string()},
      folder / (name + "-bus.log"));
  EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(socket); }))
      << "no " << name << " bus";
  return bus;
}

DesktopSession::DesktopSession(std::filesystem::path folder) : folder_(std::move(folder)) {
  bus_ =
      StartPrivateBus(folder_, "session", KELVANE_NOTIFY_TEST_DATA_DIR "/private-session-bus.conf");
  // The overwrite flag replaces any address inherited from the environment. This only affects
  // children started after this point.
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (folder_ / "session").string()).c_str(), 1);
}

DesktopSession::~DesktopSession() {
  if (agent_) {
    agent_->Signal(SIGTERM);
    EXPECT_EQ(agent_->Wait(5s), 0) << "the agent did not end on SIGTERM";
  }
  agent_.reset();
  server_.reset();
  bus_.reset();
  // The agent's log is dumped only when the test has already failed.
  if (::testing::Test::HasFailure())
    std::fprintf(stderr, "agent log:\n%s", ReadText(AgentLog()).c_str());
}

void DesktopSession::StartServer(unsigned firstId) {
  server_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{
          (DaemonHarness::TestFolder() / "kelvane_fake_notification_server").string(), "--first-id",
          std::to_string(firstId)},
      ServerLog());
  // The server counts as ready once busctl can see the well-known name on the user bus, which is
  // now this private bus.
  ASSERT_TRUE(WaitUntil([] {
    return RunCommand({"/usr/bin/busctl", "--user", "status", "org.freedesktop.Notifications"})
               .status == 0;
  }));
}

void DesktopSession::StopServer() { server_.reset(); }

void DesktopSession::StartAgent(int coalesceMs) {
  coalesceMs_ = coalesceMs;
  agent_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{(DaemonHarness::ProgramFolder() / "kelvane-notify").string(),
                               "--coalesce-ms", std::to_string(coalesceMs)},
      AgentLog());
  // Readiness is a line in the agent's own log. On a timeout the whole log is shown.
  ASSERT_TRUE(WaitUntil([&] { return AgentSaid("listening for the daemon's alerts"); }))
      << ReadText(AgentLog());
}

bool DesktopSession::AgentSaid(const std::string& words) const {
  return ReadText(AgentLog()).find(words) != std::string::npos;
}

// Rereads the server log in full on every call. A line that does not yield all four fields is
// skipped. For "notify id=3 replaces=0 urgency=2 summary=CPU Fan stalled|body=0 rpm", the fields
// are id 3, replaces 0, urgency 2, summary "CPU Fan stalled" and body "0 rpm". The 6 skipped is
// the length of "|body=".
std::vector<Notified> DesktopSession::Notifications() const {
  std::vector<Notified> all;
  std::istringstream lines(ReadText(ServerLog()));
  for (std::string line; std::getline(lines, line);) {
    Notified notified;
    // Holds the 1023 characters that %1023 reads, plus the terminator.
    char summaryAndBody[1024] = {};
    if (std::sscanf(line.c_str(), "notify id=%u replaces=%u urgency=%d summary=%1023[^\n]",
                    &notified.id, &notified.replaces, &notified.urgency, summaryAndBody) != 4)
      continue;
    const std::string rest = summaryAndBody;
    const std::size_t bar = rest.find("|body=");
    notified.summary = rest.substr(0, bar);
    notified.body = rest.substr(bar + 6);
    all.push_back(notified);
  }
  return all;
}

std::vector<Notified> DesktopSession::SettledNotifications(std::size_t count) const {
  EXPECT_TRUE(WaitUntil([&] { return Notifications().size() >= count; }))
      << "fewer than " << count << " notifications:\n"
      << ReadText(ServerLog());
  // Waits two coalescing windows for late notifications. Before StartAgent, coalesceMs_ is 0, so
  // there is no wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * coalesceMs_));
  return Notifications();
}

}  // namespace kelvanenotify::testing
