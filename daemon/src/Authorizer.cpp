/*
 * Decides each change call by the caller's uid, and asks polkit asynchronously when that uid is
 * neither root nor the daemon's own. Check and AnswerCanChange wrap their reply in a Decide and
 * pass it to Ask. Ask resolves the sender's uid with a blocking call to the bus driver and refuses
 * at once when Crowded objects. Otherwise it stores a Pending in pending_ and sends
 * CheckAuthorization. OnAnswer turns polkit's reply into a Verdict, runs the stored Decide and
 * erases its Pending.
 */
#include "Authorizer.h"

#include "Log.h"
#include "core/bus/BusHandles.h"
#include "core/bus/BusNames.h"

#include <string>

#include <unistd.h>

namespace kelvaned {

// Held in a std::list, so its address, handed to sd-bus as userdata, stays fixed while other
// entries come and go; self lets it erase itself without a search.
struct Authorizer::Pending {
  Authorizer* owner = nullptr;
  core::bus::BusMessage call;  // referenced until answered
  core::bus::BusSlot slot;
  std::string sender;
  uid_t user = 0;
  Decide decide;
  std::list<Pending>::iterator self;
};

Authorizer::Authorizer(sd_bus* bus) : bus_(bus), log_(sd_bus_get_event(bus)) {}

Authorizer::~Authorizer() = default;

int Authorizer::Check(sd_bus_message* call, Grant grant) {
  // The caller's own flag decides whether polkit may prompt for a password.
  const bool interactive = sd_bus_message_get_allow_interactive_authorization(call) > 0;
  return Ask(call, interactive,
             [grant = std::move(grant)](sd_bus_message* call, Verdict verdict, const char* cause) {
               // Unknown passes its cause to the caller; Auth and No both get the same refusal
               // text.
               if (verdict == Verdict::Yes) return grant(call);
               return sd_bus_reply_method_errorf(call, bus::kNotAuthorizedError, "%s",
                                                 verdict == Verdict::Unknown
                                                     ? cause
                                                     : "not authorised to change the fan settings");
             });
}

int Authorizer::AnswerCanChange(sd_bus_message* call) {
  // Never interactive, so polkit answers without a prompt, and a challenge comes back as "auth".
  return Ask(call, false, [](sd_bus_message* call, Verdict verdict, const char* cause) {
    if (verdict == Verdict::Unknown)
      return sd_bus_reply_method_errorf(call, bus::kNotAuthorizedError, "%s", cause);
    const char* answer = verdict == Verdict::Yes ? "yes" : verdict == Verdict::Auth ? "auth" : "no";
    return sd_bus_reply_method_return(call, "s", answer);
  });
}

int Authorizer::Ask(sd_bus_message* call, bool interactive, Decide decide) {
  const char* sender = sd_bus_message_get_sender(call);
  // This verdict and the others decided before the question is sent run decide synchronously,
  // inside the method handler, with no Pending created.
  if (!sender) return decide(call, Verdict::Unknown, "no sender");
  int r = 0;
  std::uint32_t uid = 0;
  {
    core::bus::BusError error;
    core::bus::BusMessage reply;
    // The uid comes from the bus driver about the unique sender name, not from anything the caller
    // says about itself.
    r = sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "GetConnectionUnixUser", error.Get(),
                           core::bus::Out(reply), "s", sender);
    if (r >= 0) r = sd_bus_message_read(reply.get(), "u", &uid);
  }
  if (r < 0) return decide(call, Verdict::Unknown, "cannot tell who is asking");
  // Answered here without polkit, so these callers are never counted by Crowded.
  if (uid == 0 || uid == ::geteuid()) return decide(call, Verdict::Yes, "");
  if (const char* crowded = Crowded(sender, uid)) {
    log_.Say("refusing changes from uid " + std::to_string(uid) +
             ": too many are waiting for the authority");
    return decide(call, Verdict::Unknown, crowded);
  }

  core::bus::BusMessage question;
  r = sd_bus_message_new_method_call(bus_, core::bus::Out(question), "org.freedesktop.PolicyKit1",
                                     "/org/freedesktop/PolicyKit1/Authority",
                                     "org.freedesktop.PolicyKit1.Authority", "CheckAuthorization");
  // The subject is ("system-bus-name", {"name": sender}), followed by the action id, empty
  // details, the flags (1 allows user interaction) and an empty cancellation id.
  if (r >= 0)
    r = sd_bus_message_append(question.get(), "(sa{sv})sa{ss}us", "system-bus-name", 1, "name", "s",
                              sender, bus::kChangeAction, 0,
                              // A password prompt only for callers that said they can wait for one.
                              interactive ? 1u : 0u, "");
  // A failure while building the question returns the error to sd-bus before anything is stored,
  // without running decide.
  if (r < 0) return r;
  Pending& pending = pending_.emplace_back();
  pending.owner = this;
  pending.call = core::bus::Retain(call);
  pending.sender = sender;
  pending.user = uid;
  pending.decide = std::move(decide);
  // Stored before sending, so OnAnswer can erase this exact entry; the timeout below is 300 s,
  // given in microseconds as sd-bus takes it.
  pending.self = std::prev(pending_.end());
  // Interactive authentication may take as long as the user takes.
  r = sd_bus_call_async(bus_, core::bus::Out(pending.slot), question.get(), OnAnswer, &pending,
                        300ull * 1000 * 1000);
  if (r < 0) {
    // decide is moved out first, because erasing destroys the Pending that holds it.
    Decide undecided = std::move(pending.decide);
    pending_.erase(pending.self);
    return undecided(call, Verdict::Unknown, "the authority cannot be asked");
  }
  // 1 tells sd-bus the method was handled; the reply is sent later from OnAnswer.
  return 1;
}

const char* Authorizer::Crowded(const std::string& sender, uid_t user) const {
  std::size_t fromSender = 0;
  std::size_t fromUser = 0;
  for (const Pending& pending : pending_) {
    // A bool adds 1 for each match, counting this connection's questions and this user's questions
    // across all connections in a single pass.
    fromSender += pending.sender == sender;
    fromUser += pending.user == user;
  }
  // Checks go per caller, then per user, then in total: a connection that already has 4 questions
  // waiting is refused its fifth even when the bus has room.
  if (fromSender >= kMostWaitingPerCaller)
    return "too many changes from this caller are waiting for the authority; try again once "
           "they are answered";
  if (fromUser >= kMostWaitingPerUser)
    return "too many of your changes are waiting for the authority; try again once they are "
           "answered";
  // A user with nothing waiting may push the total up to 96; a user who already has questions
  // waiting is stopped at 64, which leaves 32 for newcomers.
  if (pending_.size() >= (fromUser == 0 ? kMostWaiting : kMostWaitingForBusyUsers))
    return "too many changes are waiting for the authority; try again shortly";
  return nullptr;
}

int Authorizer::OnAnswer(sd_bus_message* answer, void* userdata, sd_bus_error*) {
  Pending* pending = static_cast<Pending*>(userdata);
  int authorized = 0;
  int challenge = 0;
  int r = 0;
  // An error reply from polkit still decides the call, as Unknown, so the caller is always
  // answered.
  if (const sd_bus_error* failure = sd_bus_message_get_error(answer)) {
    pending->owner->log_.Say(std::string("the authority failed: ") +
                             (failure->message ? failure->message : failure->name));
    r = pending->decide(pending->call.get(), Verdict::Unknown, "the authority cannot decide");
  } else if (sd_bus_message_enter_container(answer, 'r', "bba{ss}") < 0 ||
             sd_bus_message_read(answer, "bb", &authorized, &challenge) < 0) {
    r = pending->decide(pending->call.get(), Verdict::Unknown,
                        "the authority gave an answer that cannot be read");
  } else {
    // The reply is (is_authorized, is_challenge, details) and only the two flags are read; a
    // challenge means the caller could be allowed after authenticating.
    const Verdict verdict = authorized ? Verdict::Yes : challenge ? Verdict::Auth : Verdict::No;
    r = pending->decide(pending->call.get(), verdict, "");
    // Only on this path: if the decision itself failed, the caller still gets an error carrying
    // that errno.
    if (r < 0) sd_bus_reply_method_errnof(pending->call.get(), -r, "the change failed");
  }
  // Erasing last destroys the Pending, its slot and its retained call, so nothing of it may be
  // used after this line.
  pending->owner->pending_.erase(pending->self);
  // A failed decide has already been answered or logged, so 0 is returned and sd-bus sees no error
  // from the callback.
  return r < 0 ? 0 : 1;
}

}  // namespace kelvaned
