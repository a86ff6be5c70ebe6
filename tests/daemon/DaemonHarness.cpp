/*
 * Test helpers that run programs as child processes, with an optional switch of user, and either
 * log their output to a file or capture it through pipes. DaemonHarness builds a private temporary
 * folder holding a dbus-daemon, a fake PolicyKit authority and optionally a fake logind. It points
 * the system bus variable there, so every later child and every sd-bus call in this process use
 * that bus. The daemon is started against that bus with its configuration, state and run folders
 * inside the folder, and is queried through kelvanectl, busctl and sd-bus. Teardown stops the
 * daemon before the services it depends on, and reverses the start order for the rest.
 */
#include "DaemonHarness.h"

#include "core/bus/BusHandles.h"

#include <systemd/sd-bus.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kelvaned::testing {
namespace {

// setgroups and setgid need root, so they must run before setuid gives it up; the group id is set
// to the same number as the user id. Exit code 126 means the user switch failed and 127 means
// execv failed. execv does no PATH search, so the first argument must be a path.
[[noreturn]] void ExecAs(const std::vector<std::string>& arguments, std::optional<uid_t> user) {
  if (user) {
    if (setgroups(0, nullptr) != 0 || setgid(*user) != 0 || setuid(*user) != 0) _exit(126);
  }
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// Reads until end of file or an error, then closes the descriptor, so each pipe end is drained
// exactly once.
std::string Drain(int descriptor) {
  std::string text;
  char buffer[4096];
  for (ssize_t size; (size = read(descriptor, buffer, sizeof buffer)) > 0;)
    text.append(buffer, size);
  close(descriptor);
  return text;
}

}  // namespace

// In the child, output is appended to the log file; if the file cannot be opened, the child keeps
// the test's own output streams. O_CLOEXEC closes only the original descriptor at exec, because
// the dup2 copies on stdout and stderr do not carry the flag. A failed fork leaves pid_ negative,
// which Signal and the destructor check for.
ChildProcess::ChildProcess(const std::vector<std::string>& arguments,
                           const std::filesystem::path& log, std::optional<uid_t> user) {
  pid_ = fork();
  if (pid_ == 0) {
    int output = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (output >= 0) {
      dup2(output, STDOUT_FILENO);
      dup2(output, STDERR_FILENO);
    }
    ExecAs(arguments, user);
  }
}

// A child never waited for is killed and reaped here, so no test leaves a process or a zombie
// behind.
ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !ended_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

void ChildProcess::Signal(int signal) const {
  if (pid_ > 0 && !ended_) kill(pid_, signal);
}

// Polls every 10 ms without blocking, and the do-while makes at least one check even with a zero
// timeout. A normal exit gives its code; a death by signal gives 128 plus the signal number, so
// SIGTERM (15) gives 143. The result is cached for later calls.
std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
  if (ended_) return status_;
  const auto end = std::chrono::steady_clock::now() + timeout;
  do {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      ended_ = true;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return status_;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (std::chrono::steady_clock::now() < end);
  return std::nullopt;
}

// Two pipes carry stdout and stderr. stderr is drained on its own thread, so a child that fills
// one pipe while the parent reads the other cannot deadlock.
CommandResult RunCommand(const std::vector<std::string>& arguments, std::optional<uid_t> user) {
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    ExecAs(arguments, user);
  }
  // The parent must close its write ends, or Drain would never see end of file.
  close(out[1]);
  close(err[1]);
  CommandResult result;
  std::thread errors([&] { result.err = Drain(err[0]); });
  result.out = Drain(out[0]);
  errors.join();
  int status = 0;
  // The child is reaped only after both pipes are drained, and its status uses the same
  // 128-plus-signal rule as Wait.
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// Polls every 20 ms, then checks once more after the deadline, so a condition that becomes true at
// the very end still counts.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

// A missing or unreadable file yields empty text.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream truncates the file and is closed at the end of the statement, so the text
// is on disk when the call returns.
void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file) << text;
}

std::filesystem::path DaemonHarness::ProgramFolder() { return KELVANE_BIN_DIR; }

std::filesystem::path DaemonHarness::TestFolder() {
  // The folder of the running test executable, which is where the fake authority and fake logind
  // programs are taken from.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

DaemonHarness::DaemonHarness(bool withLogind, std::vector<std::string> authorityOptions)
    : authorityOptions_(std::move(authorityOptions)), withLogind_(withLogind) {
  char pattern[] = "/tmp/kelvaned-test-XXXXXX";
  // mkdtemp creates the folder readable by its owner only, hence the widened permissions below.
  folder_ = mkdtemp(pattern);
  // kelvanectl also runs as an ordinary user, who must reach the bus socket.
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all |
                                            std::filesystem::perms::group_exec |
                                            std::filesystem::perms::others_exec);
  // Overwriting the variable before StartBus makes every child started later, and
  // sd_bus_open_system in this process, use the private bus.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + (folder_ / "bus").string()).c_str(), 1);
  // Where the daemon looks for the in-process service's settings to import: here, not $HOME.
  setenv("KELVANE_STATE_DIR", (folder_ / "legacy").c_str(), 1);
  StartBus();
}

namespace {

// busctl status exits 0 only once the name has an owner on the bus.
bool Owned(const char* name) {
  return RunCommand({"/usr/bin/busctl", "--system", "status", name}).status == 0;
}

}  // namespace

void DaemonHarness::StartBus() {
  const std::filesystem::path socket = folder_ / "bus";
  // Removing the old socket first matters because the wait below treats the socket's existence as
  // the bus being up.
  std::filesystem::remove(socket);  // a killed bus leaves its socket behind
  const std::string config =
      std::string("--config-file=") + KELVANE_SOURCE_DIR + "/tests/daemon/data/private-bus.conf";
  bus_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"/usr/bin/dbus-daemon", "--nofork", "--nopidfile", config,
                               "--address=unix:path=" + socket.string()},
      folder_ / "bus.log");
  EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(socket); })) << "no private bus";
  // The fake authority is told to deny kNobody, and any options given to the harness are appended
  // after that.
  std::vector<std::string> authority{(TestFolder() / "kelvaned_fake_authority").string(),
                                     "--deny-uid", std::to_string(kNobody)};
  authority.insert(authority.end(), authorityOptions_.begin(), authorityOptions_.end());
  authority_ = std::make_unique<ChildProcess>(authority, folder_ / "authority.log");
  // Waiting for the PolicyKit name means the daemon, started later, always finds an authority on
  // the bus.
  EXPECT_TRUE(WaitUntil([&] { return Owned("org.freedesktop.PolicyKit1"); }));
  if (withLogind_) StartLogind();
}

void DaemonHarness::StopBus() {
  logind_.reset();
  authority_.reset();
  bus_.reset();
}

void DaemonHarness::StartLogind() {
  // Setting the flag here means a later StartBus starts logind again too.
  withLogind_ = true;
  logind_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{(TestFolder() / "kelvaned_fake_logind").string()},
      folder_ / "logind.log");
  EXPECT_TRUE(WaitUntil([&] { return Owned("org.freedesktop.login1"); }));
}

bool DaemonHarness::SendSleepSignalAs(uid_t user, bool sleeping) const {
  // The user switch happens in a forked child so the test process keeps its own ids. The signal is
  // addressed to the current owner of the daemon's bus name and comes from a connection of the
  // given user, so it tests how the daemon treats a PrepareForSleep signal from that sender. True
  // only if every sd-bus step succeeded and the child exited 0.
  pid_t pid = fork();
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0) _exit(126);
    sd_bus* bus = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_message* signal = nullptr;
    const char* daemon = nullptr;
    int r = sd_bus_open_system(&bus);
    if (r >= 0)
      r = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus", "GetNameOwner", nullptr, &reply, "s",
                             "org.kelvane.FanControl1");
    if (r >= 0) r = sd_bus_message_read(reply, "s", &daemon);
    if (r >= 0)
      r = sd_bus_message_new_signal(bus, &signal, "/org/freedesktop/login1",
                                    "org.freedesktop.login1.Manager", "PrepareForSleep");
    if (r >= 0) r = sd_bus_message_set_destination(signal, daemon);
    if (r >= 0) r = sd_bus_message_append(signal, "b", sleeping ? 1 : 0);
    if (r >= 0) r = sd_bus_send(bus, signal, nullptr);
    if (r >= 0) r = sd_bus_flush(bus);
    _exit(r >= 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

DaemonHarness::~DaemonHarness() {
  // The daemon is stopped before logind, the authority and the bus, the services it talks to.
  if (daemon_) StopDaemon(SIGTERM);
  logind_.reset();
  authority_.reset();
  bus_.reset();
  if (::testing::Test::HasFailure())
    std::fprintf(stderr, "kelvaned log:\n%s", ReadText(Log()).c_str());
  std::filesystem::remove_all(folder_);
}

void DaemonHarness::StartDaemon(const std::vector<std::string>& arguments) {
  std::vector<std::string> command{(ProgramFolder() / "kelvaned").string(),
                                   "--config",
                                   (folder_ / "kelvaned.conf").string(),
                                   "--state-dir",
                                   StateDir().string(),
                                   "--run-dir",
                                   RunDir().string(),
                                   "--tick-ms",
                                   "50"};
  // Extra arguments come after the defaults, so a test can add options to the 50 ms tick and the
  // folders set here.
  command.insert(command.end(), arguments.begin(), arguments.end());
  daemon_ = std::make_unique<ChildProcess>(command, Log());
  // kelvanectl controls succeeding is the sign that the daemon answers on the bus.
  ASSERT_TRUE(WaitUntil([&] { return Ctl({"controls"}).status == 0; }))
      << "kelvaned did not answer:\n"
      << ReadText(Log());
}

std::optional<int> DaemonHarness::StopDaemon(int signal) {
  if (!daemon_) return std::nullopt;
  daemon_->Signal(signal);
  // If the daemon has not ended within 10 s, resetting daemon_ kills it with SIGKILL through
  // ChildProcess's destructor, and nullopt is returned.
  auto status = daemon_->Wait(std::chrono::seconds(10));
  daemon_.reset();
  return status;
}

CommandResult DaemonHarness::Ctl(const std::vector<std::string>& arguments,
                                 std::optional<uid_t> user) const {
  std::vector<std::string> command{(ProgramFolder() / "kelvanectl").string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunCommand(command, user);
}

// Returns -1 when the bus, the call or the property type fails. sd_bus_path_encode escapes the
// identity into one path element under the control prefix and allocates the result, which is why
// path is freed with free.
double DaemonHarness::ControlNumber(const std::string& identity, const char* property) const {
  core::bus::BusConnection bus;
  if (sd_bus_open_system(core::bus::Out(bus)) < 0) return -1;
  char* path = nullptr;
  sd_bus_path_encode("/org/kelvane/FanControl1/control", identity.c_str(), &path);
  core::bus::BusMessage answer;
  double value = -1;
  if (sd_bus_call_method(bus.get(), "org.kelvane.FanControl1", path,
                         "org.freedesktop.DBus.Properties", "Get", nullptr, core::bus::Out(answer),
                         "ss", "org.kelvane.FanControl1.Control", property) >= 0) {
    sd_bus_message* reply = answer.get();
    const char* contents = nullptr;
    // Get answers with a variant; its contents type picks the read. A double is read as is, while
    // a uint32 or a boolean is widened, so true comes back as 1.0. Any other type leaves -1.
    sd_bus_message_peek_type(reply, nullptr, &contents);
    sd_bus_message_enter_container(reply, 'v', contents);
    const char type = contents ? contents[0] : 0;
    if (type == 'd') {
      sd_bus_message_read(reply, "d", &value);
    } else if (type == 'u') {
      std::uint32_t number = 0;
      sd_bus_message_read(reply, "u", &number);
      value = number;
    } else if (type == 'b') {
      int flag = 0;
      sd_bus_message_read(reply, "b", &flag);
      value = flag;
    }
  }
  std::free(path);
  return value;
}

unsigned DaemonHarness::InhibitorsHeld() const {
  CommandResult result =
      RunCommand({"/usr/bin/busctl", "--system", "call", "org.freedesktop.login1",
                  "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "InhibitorsHeld"});
  unsigned held = 0;
  // busctl prints the reply as "u" followed by the number; if parsing fails, held stays 0.
  std::sscanf(result.out.c_str(), "u %u", &held);
  return held;
}

}  // namespace kelvaned::testing
