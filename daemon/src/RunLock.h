#pragma once
// One daemon per machine: kelvaned.lock in the run folder, flock'ed for the daemon's whole life
// (and by `kelvaned --restore` while it gives back). The kernel lets the lock go however the
// holder ends, so a crashed daemon never blocks the next one.
//
// The file also tells the next run whether this one let go of everything: it holds the holder's
// pid while outputs may be taken, and is emptied once all of them are back.

#include "core/support/Expected.h"

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace kelvaned {

class RunLock;

// A try at the lock: the lock, or why not (another daemon holds it, or there is no lock file).
struct LockAttempt;

class RunLock {
 public:
  // Creates the run folder when missing.
  static LockAttempt Take(const std::filesystem::path& runDir);
  RunLock(RunLock&& other) noexcept;
  RunLock& operator=(RunLock&&) = delete;
  RunLock(const RunLock&) = delete;
  ~RunLock();

  const std::filesystem::path& File() const { return file_; }
  // The pid of a run that held the lock before and did not say it let go of everything.
  std::optional<pid_t> UnfinishedRun() const { return unfinishedRun_; }
  // Outputs may be taken from now on.
  core::Status MarkRunning();
  // Every output is back: the next run starts from a clean slate.
  core::Status MarkFinished();

 private:
  RunLock(std::filesystem::path file, int descriptor, std::optional<pid_t> unfinishedRun);

  std::filesystem::path file_;
  int descriptor_ = -1;
  std::optional<pid_t> unfinishedRun_;
};

struct LockAttempt {
  std::optional<RunLock> lock;
  bool heldElsewhere = false;
  std::string why;  // when there is no lock
};

}  // namespace kelvaned
