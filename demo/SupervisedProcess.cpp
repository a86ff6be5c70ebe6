/*
 * Starts a helper program in a child process and tracks it until it ends. The constructor prepares
 * the argument and environment arrays and opens the log before forking, so the child only has to
 * call BecomeChild. The child takes its own process group, asks for SIGTERM when its parent dies,
 * and resets the signal mask and handlers. It then points stdin at /dev/null and stdout and stderr
 * at the log, and runs the program. Running reaps the process without blocking and keeps its
 * status in status_, which Wait polls and Stop relies on.
 */
#include "SupervisedProcess.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <thread>

extern char** environ;

namespace kelvane::demo {
namespace {

// A normal exit gives its exit code and a signal gives 128 plus its number, so SIGTERM (15) gives
// 143.
int StatusFromWait(int waitStatus) {
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

// Only async-signal-safe calls between fork and exec: everything is prepared before the fork.
[[noreturn]] void BecomeChild(pid_t parent, int logDescriptor, char* const* argv,
                              char* const* envp) {
  setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(1);  // the parent died before the line above took hold
  sigset_t none;
  sigemptyset(&none);
  // A blocked mask and ignored signals survive exec, so both are cleared to give the program
  // default behaviour whatever the parent set.
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD})
    sigaction(signal, &byDefault, nullptr);
  // Only the original descriptor is close-on-exec; the copy made by dup2 at 0 stays open across
  // exec. The log descriptor works the same way.
  int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (nothing >= 0) dup2(nothing, STDIN_FILENO);
  if (logDescriptor >= 0) {
    dup2(logDescriptor, STDOUT_FILENO);
    dup2(logDescriptor, STDERR_FILENO);
  }
  // execve returns only on failure, so errno still holds the reason.
  execve(argv[0], argv, envp);
  // This goes to stderr, which is already the log when the log opened.
  const char* why = strerror(errno);
  const char* lead = "cannot start ";
  (void)!write(STDERR_FILENO, lead, strlen(lead));
  (void)!write(STDERR_FILENO, argv[0], strlen(argv[0]));
  (void)!write(STDERR_FILENO, ": ", 2);
  (void)!write(STDERR_FILENO, why, strlen(why));
  (void)!write(STDERR_FILENO, "\n", 1);
  _exit(127);
}

}  // namespace

SupervisedProcess::SupervisedProcess(const std::vector<std::string>& arguments,
                                     const std::vector<std::string>& extraEnvironment,
                                     const std::filesystem::path& log) {
  // Each name keeps its '=', so an extra "PATH=/x" replaces "PATH=/usr/bin" but leaves "PATHS=..."
  // alone. The extras are appended after the kept entries.
  std::vector<std::string> environment;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string setting = *entry;
    const std::string name = setting.substr(0, setting.find('=') + 1);
    bool replaced = false;
    for (const std::string& extra : extraEnvironment)
      replaced = replaced || extra.compare(0, name.size(), name) == 0;
    if (!replaced) environment.push_back(setting);
  }
  environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
  // These point into the caller's strings and the local environment vector, which the child uses
  // unchanged until execve.
  std::vector<char*> argv, envp;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  for (const std::string& setting : environment) envp.push_back(const_cast<char*>(setting.c_str()));
  envp.push_back(nullptr);

  // If the log cannot be opened, the descriptor is negative and the child keeps the parent's
  // stdout and stderr.
  const int logDescriptor = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  // The pid is taken before the fork so the child can tell whether it was reparented.
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) BecomeChild(parent, logDescriptor, argv.data(), envp.data());
  if (logDescriptor >= 0) close(logDescriptor);
  // Setting a status makes Running return false, so Stop never calls kill with a pid of -1.
  if (pid_ < 0) status_ = 127;
}

SupervisedProcess::~SupervisedProcess() { Stop(std::chrono::seconds(2)); }

bool SupervisedProcess::Running() {
  // A reaped pid cannot be waited for again, so the cached status answers from then on.
  if (status_) return false;
  int waitStatus = 0;
  // waitpid returns 0 while the child runs and -1 on error; neither stores a status.
  if (waitpid(pid_, &waitStatus, WNOHANG) == pid_) status_ = StatusFromWait(waitStatus);
  return !status_;
}

std::optional<int> SupervisedProcess::Wait(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // Polls every 5 ms. A zero timeout checks once, and on timeout status_ is still empty.
  while (Running() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return status_;
}

int SupervisedProcess::Stop(std::chrono::milliseconds grace) {
  if (!Running()) return *status_;
  kill(pid_, SIGTERM);
  if (Wait(grace)) return *status_;
  kill(pid_, SIGKILL);
  int waitStatus = 0;
  // SIGKILL cannot be caught, so this blocking wait returns.
  waitpid(pid_, &waitStatus, 0);
  status_ = StatusFromWait(waitStatus);
  return *status_;
}

}  // namespace kelvane::demo
