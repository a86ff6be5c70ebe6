#pragma once
// Who may change things: root, and a caller running as the daemon's own user (a daemon run by a
// user for a demo or a test serves that user's window), always; anyone else as polkit's
// authority decides for the change action, asked about the caller's unique bus name (the form
// polkit cannot be fooled with, since the bus itself vouches for the name's process). The question
// is asked asynchronously, so a password dialog never stalls the control loop.
//
// Questions waiting for the authority are few and shared fairly: the bus refuses a connection
// more than a set number of pending replies (128 by default), and a flood of changes from one
// caller must not leave an allowed user's change undecided. So a caller (connection) may have a
// few waiting and a user a few more over all their connections; beyond that a change is refused
// at once. All together stay below the bus's limit, with a reserve that only a user with nothing
// waiting may use, so a newcomer is asked for even while the flooders hold the rest.

#include "CoalescedLog.h"

#include <systemd/sd-bus.h>

#include <cstddef>
#include <functional>
#include <list>
#include <string>
#include <sys/types.h>

namespace kelvaned {

class Authorizer {
 public:
  static constexpr std::size_t kMostWaitingPerCaller = 4;
  static constexpr std::size_t kMostWaitingPerUser = 16;
  static constexpr std::size_t kMostWaitingForBusyUsers = 64;
  static constexpr std::size_t kMostWaiting = 96;

  // `grant` answers the call (a reply or an error); it runs once the caller is allowed.
  using Grant = std::function<int(sd_bus_message* call)>;

  explicit Authorizer(sd_bus* bus);
  ~Authorizer();
  Authorizer(const Authorizer&) = delete;
  Authorizer& operator=(const Authorizer&) = delete;

  // For a method handler: returns what the handler returns.
  int Check(sd_bus_message* call, Grant grant);
  // Answers the call with what a change by its caller would meet, asking no one for a password:
  // "yes", "auth" (after the user authenticates) or "no".
  int AnswerCanChange(sd_bus_message* call);

 private:
  enum class Verdict { Yes, Auth, No, Unknown };
  // Decides the call once the verdict is known; `cause` says why it is Unknown.
  using Decide = std::function<int(sd_bus_message* call, Verdict verdict, const char* cause)>;
  struct Pending;
  int Ask(sd_bus_message* call, bool interactive, Decide decide);
  // Why a question for `sender` (run by `user`) may not be asked now; null when it may.
  const char* Crowded(const std::string& sender, uid_t user) const;
  static int OnAnswer(sd_bus_message* answer, void* userdata, sd_bus_error* error);

  sd_bus* bus_;
  std::list<Pending> pending_;
  CoalescedLog log_;
};

}  // namespace kelvaned
