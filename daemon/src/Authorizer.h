#pragma once
// Who may change things: root always; anyone else as polkit's authority decides for the change
// action, asked about the caller's unique bus name (the form polkit cannot be fooled with, since
// the bus itself vouches for the name's process). The question is asked asynchronously, so a
// password dialog never stalls the control loop.

#include <systemd/sd-bus.h>

#include <functional>
#include <list>

namespace kelvaned {

class Authorizer {
 public:
  // `grant` answers the call (a reply or an error); it runs once the caller is allowed.
  using Grant = std::function<int(sd_bus_message* call)>;

  explicit Authorizer(sd_bus* bus);
  ~Authorizer();
  Authorizer(const Authorizer&) = delete;
  Authorizer& operator=(const Authorizer&) = delete;

  // For a method handler: returns what the handler returns.
  int Check(sd_bus_message* call, Grant grant);

 private:
  struct Pending;
  static int OnAnswer(sd_bus_message* answer, void* userdata, sd_bus_error* error);

  sd_bus* bus_;
  std::list<Pending> pending_;
};

}  // namespace kelvaned
