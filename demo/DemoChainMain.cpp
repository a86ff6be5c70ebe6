// demo-chain WORLD PROGRAM [ARGUMENT...]: runs PROGRAM on the demo chain of the demo world laid out
// in WORLD (the private bus and kelvaned on its simulated board, see DemoChain.h), with the
// settings that point it at that daemon, and stops the chain when PROGRAM ends. SIGINT, SIGTERM
// and SIGHUP are handed on to PROGRAM; its exit status is this command's.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>

#include "DemoChain.h"

namespace {

int StatusFromWait(int waitStatus) {
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: demo-chain WORLD PROGRAM [ARGUMENT...]\n";
    return 2;
  }
  // Handled signals are taken one by one below; the chain and the program start without the mask.
  sigset_t handled;
  sigemptyset(&handled);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&handled, signal);
  sigprocmask(SIG_BLOCK, &handled, nullptr);

  kelvane::demo::ChainStart started = kelvane::demo::DemoChain::Start(argv[1]);
  if (!started.chain) {
    std::cerr << "demo-chain: " << started.error << std::endl;
    return 1;
  }
  kelvane::demo::DemoChain& chain = *started.chain;
  chain.ExportEnvironment();

  const pid_t program = fork();
  if (program == 0) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execvp(argv[2], argv + 2);
    std::perror(argv[2]);
    _exit(127);
  }
  int status = 127;
  bool daemonLossTold = false;
  while (program > 0) {
    siginfo_t info{};
    const int signal = sigwaitinfo(&handled, &info);
    if (signal == SIGCHLD) {
      int waitStatus = 0;
      if (waitpid(program, &waitStatus, WNOHANG) == program) {
        status = StatusFromWait(waitStatus);
        break;
      }
      if (!daemonLossTold && !chain.DaemonRunning()) {
        std::cerr << "demo-chain: kelvaned ended while the program ran; its log: "
                  << chain.DaemonLog().string() << std::endl;
        daemonLossTold = true;
      }
    } else if (signal > 0) {
      kill(program, signal);
    }
  }
  if (!chain.Stop() && !daemonLossTold)
    std::cerr << "demo-chain: kelvaned did not end cleanly; its log: " << chain.DaemonLog().string()
              << std::endl;
  return status;
}
