#include "Authorizer.h"

#include "BusNames.h"
#include "Log.h"

#include <string>

namespace kelvaned {

struct Authorizer::Pending {
  Authorizer* owner = nullptr;
  sd_bus_message* call = nullptr;  // referenced until answered
  sd_bus_slot* slot = nullptr;
  Grant grant;
  std::list<Pending>::iterator self;
};

Authorizer::Authorizer(sd_bus* bus) : bus_(bus) {}

Authorizer::~Authorizer() {
  for (Pending& pending : pending_) {
    sd_bus_slot_unref(pending.slot);
    sd_bus_message_unref(pending.call);
  }
}

int Authorizer::Check(sd_bus_message* call, Grant grant) {
  const char* sender = sd_bus_message_get_sender(call);
  if (!sender) return sd_bus_reply_method_errorf(call, bus::kNotAuthorizedError, "no sender");
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  std::uint32_t uid = 0;
  int r = sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus", "GetConnectionUnixUser", &error, &reply, "s",
                             sender);
  if (r >= 0) r = sd_bus_message_read(reply, "u", &uid);
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  if (r < 0)
    return sd_bus_reply_method_errorf(call, bus::kNotAuthorizedError, "cannot tell who is asking");
  if (uid == 0) return grant(call);

  sd_bus_message* question = nullptr;
  r = sd_bus_message_new_method_call(bus_, &question, "org.freedesktop.PolicyKit1",
                                     "/org/freedesktop/PolicyKit1/Authority",
                                     "org.freedesktop.PolicyKit1.Authority", "CheckAuthorization");
  if (r >= 0)
    r = sd_bus_message_append(
        question, "(sa{sv})sa{ss}us", "system-bus-name", 1, "name", "s", sender, bus::kChangeAction,
        0,
        // A password prompt only for callers that said they can wait for one.
        sd_bus_message_get_allow_interactive_authorization(call) > 0 ? 1u : 0u, "");
  if (r < 0) {
    sd_bus_message_unref(question);
    return r;
  }
  Pending& pending = pending_.emplace_back();
  pending.owner = this;
  pending.call = sd_bus_message_ref(call);
  pending.grant = std::move(grant);
  pending.self = std::prev(pending_.end());
  // Interactive authentication may take as long as the user takes.
  r = sd_bus_call_async(bus_, &pending.slot, question, OnAnswer, &pending, 300ull * 1000 * 1000);
  sd_bus_message_unref(question);
  if (r < 0) {
    sd_bus_message_unref(pending.call);
    pending_.erase(pending.self);
    return sd_bus_reply_method_errorf(call, bus::kNotAuthorizedError,
                                      "the authority cannot be asked");
  }
  return 1;
}

int Authorizer::OnAnswer(sd_bus_message* answer, void* userdata, sd_bus_error*) {
  Pending* pending = static_cast<Pending*>(userdata);
  int authorized = 0;
  int challenge = 0;
  int r = 0;
  if (const sd_bus_error* failure = sd_bus_message_get_error(answer)) {
    Log(std::string("the authority failed: ") +
        (failure->message ? failure->message : failure->name));
    r = sd_bus_reply_method_errorf(pending->call, bus::kNotAuthorizedError,
                                   "the authority cannot decide");
  } else if (sd_bus_message_enter_container(answer, 'r', "bba{ss}") < 0 ||
             sd_bus_message_read(answer, "bb", &authorized, &challenge) < 0) {
    r = sd_bus_reply_method_errorf(pending->call, bus::kNotAuthorizedError,
                                   "the authority gave an answer that cannot be read");
  } else if (!authorized) {
    r = sd_bus_reply_method_errorf(pending->call, bus::kNotAuthorizedError,
                                   "not authorised to change the fan settings");
  } else {
    r = pending->grant(pending->call);
    if (r < 0) sd_bus_reply_method_errnof(pending->call, -r, "the change failed");
  }
  Authorizer* owner = pending->owner;
  sd_bus_slot_unref(pending->slot);
  sd_bus_message_unref(pending->call);
  owner->pending_.erase(pending->self);
  return r < 0 ? 0 : 1;
}

}  // namespace kelvaned
