// kelvane-fake-hwmon FIXTURE [--fail-after MS] [--recover-after MS] -- COMMAND [ARG...]
// Runs COMMAND in a private mount namespace whose /sys/class holds the named fake hwmon tree
// (see HwmonFixtures.h), so the daemon or the program reads that machine. A fixture with fans
// (FanPhysicsRunner.h) has them turn as its pwm outputs say, every 100 ms. The fixture's
// failing-later inputs stop reading MS milliseconds after the start, or on SIGUSR1, and read
// again after --recover-after or on SIGUSR2. Ends with COMMAND's exit status. Needs root: where
// no private mount namespace can be made it says why and ends with 77, the status CTest entries
// take for "skipped".
#include "FanPhysicsRunner.h"
#include "HwmonFixtures.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kSkipped = 77;

int Usage() {
  std::fprintf(stderr,
               "usage: kelvane-fake-hwmon FIXTURE [--fail-after MS] [--recover-after MS] -- "
               "COMMAND [ARG...]\nfixtures:");
  for (const std::string& name : kelvane::fixtures::FixtureNames())
    std::fprintf(stderr, " %s", name.c_str());
  std::fprintf(stderr, "\n");
  return 2;
}

bool ParseMilliseconds(const char* text, long& milliseconds) {
  char* end = nullptr;
  errno = 0;
  milliseconds = std::strtol(text, &end, 10);
  return errno == 0 && end != text && *end == '\0' && milliseconds >= 0;
}

long ElapsedMilliseconds(const timespec& start) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  const auto fixture = kelvane::fixtures::FindFixture(argv[1]);
  if (!fixture) {
    std::fprintf(stderr, "kelvane-fake-hwmon: no fixture called '%s'\n", argv[1]);
    return Usage();
  }
  long failAfter = -1;
  long recoverAfter = -1;
  int at = 2;
  for (; at < argc && std::strcmp(argv[at], "--") != 0; at += 2) {
    long* target = std::strcmp(argv[at], "--fail-after") == 0      ? &failAfter
                   : std::strcmp(argv[at], "--recover-after") == 0 ? &recoverAfter
                                                                   : nullptr;
    if (target == nullptr || at + 1 >= argc || !ParseMilliseconds(argv[at + 1], *target)) {
      std::fprintf(stderr, "kelvane-fake-hwmon: '%s' is not an option with a time in ms\n",
                   argv[at]);
      return Usage();
    }
  }
  if (at + 1 >= argc) return Usage();

  if (auto reason = kelvaned::testing::EnterPrivateSysClass()) {
    std::fprintf(stderr, "kelvane-fake-hwmon: %s; skipped\n", reason->c_str());
    return kSkipped;
  }
  const auto folders = kelvane::fixtures::LayOut(*fixture);
  std::unique_ptr<kelvane::fixtures::FanPhysicsRunner> fans;
  if (auto chips = kelvane::fixtures::FansOf(*fixture, folders)) {
    fans = std::make_unique<kelvane::fixtures::FanPhysicsRunner>(std::move(*chips));
    fans->Settle();
  }

  sigset_t control;
  sigemptyset(&control);
  sigaddset(&control, SIGUSR1);
  sigaddset(&control, SIGUSR2);
  sigaddset(&control, SIGCHLD);
  sigprocmask(SIG_BLOCK, &control, nullptr);

  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  const pid_t child = fork();
  if (child < 0) {
    std::perror("kelvane-fake-hwmon: fork");
    return 2;
  }
  if (child == 0) {
    sigprocmask(SIG_UNBLOCK, &control, nullptr);
    execvp(argv[at + 1], argv + at + 1);
    std::fprintf(stderr, "kelvane-fake-hwmon: cannot run %s: %s\n", argv[at + 1],
                 std::strerror(errno));
    _exit(127);
  }
  // Started after the fork, so the command is never forked from a process with threads.
  if (fans) fans->Start();

  bool failed = false;
  bool recovered = false;
  for (;;) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      return 128 + WTERMSIG(status);
    }
    const long elapsed = ElapsedMilliseconds(start);
    if (!failed && failAfter >= 0 && elapsed >= failAfter) {
      kelvane::fixtures::FailLater(*fixture);
      failed = true;
    }
    if (failed && !recovered && recoverAfter >= 0 && elapsed >= recoverAfter) {
      kelvane::fixtures::Recover(*fixture);
      recovered = true;
    }
    const timespec tick{0, 20 * 1000 * 1000};
    const int signal = sigtimedwait(&control, nullptr, &tick);
    if (signal == SIGUSR1) {
      kelvane::fixtures::FailLater(*fixture);
      failed = true;
    } else if (signal == SIGUSR2) {
      kelvane::fixtures::Recover(*fixture);
      recovered = true;
    }
  }
}
