#include "platform/x11/X11Clipboard.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>

#include "core/support/TextConversion.h"

namespace platform {

namespace {

// Pasted text goes into one-line fields; more than this is not read (the owner's INCR transfer
// of large data is not taken up either).
constexpr long kMaxReadBytes = 1 << 20;

std::string Latin1ToUtf8(const std::string& latin1) {
  std::u16string units;
  units.reserve(latin1.size());
  for (char c : latin1) units.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return core::Utf16ToUtf8(units);
}

// Characters outside Latin-1 become '?' for owners that ask for STRING.
std::string Utf8ToLatin1(const std::string& utf8) {
  std::string latin1;
  for (char16_t unit : core::Utf8ToUtf16(utf8)) {
    if (unit >= 0xDC00 && unit <= 0xDFFF) continue;  // second half of a pair: one '?' is enough
    latin1.push_back(unit < 0x100 ? static_cast<char>(unit) : '?');
  }
  return latin1;
}

struct NotifyMatch {
  Window requestor;
  Atom selection;
};

Bool IsNotifyFor(Display*, XEvent* event, XPointer arg) {
  const auto* match = reinterpret_cast<const NotifyMatch*>(arg);
  return event->type == SelectionNotify && event->xselection.requestor == match->requestor &&
         event->xselection.selection == match->selection;
}

}  // namespace

X11Clipboard::X11Clipboard(X11Display& display) : display_(display) {
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  window_ = XCreateWindow(display_.Get(), display_.Root(), -10, -10, 1, 1, 0, 0, InputOnly,
                          CopyFromParent, CWEventMask, &attributes);
  display_.Register(window_, this);
}

X11Clipboard::~X11Clipboard() {
  display_.Unregister(window_);
  XDestroyWindow(display_.Get(), window_);
}

std::optional<UnicodeString> X11Clipboard::ReadText() {
  const Window owner = XGetSelectionOwner(display_.Get(), display_.Atoms().clipboard);
  if (owner == None) return std::nullopt;
  if (owner == window_) return core::Utf8ToUtf16(owned_);
  std::string text;
  switch (Convert(display_.Atoms().utf8String, text)) {
    case Outcome::Text:
      return core::Utf8ToUtf16(text);
    case Outcome::NoAnswer:
      return std::nullopt;
    case Outcome::Refused:
      break;
  }
  // An owner from before UTF8_STRING may still give Latin-1.
  switch (Convert(XA_STRING, text)) {
    case Outcome::Text:
      return core::Utf8ToUtf16(Latin1ToUtf8(text));
    case Outcome::NoAnswer:
      return std::nullopt;
    case Outcome::Refused:
      return UnicodeString();  // the owner has no text to give
  }
  return UnicodeString();
}

X11Clipboard::Outcome X11Clipboard::Convert(Atom target, std::string& text) {
  Display* d = display_.Get();
  const Atom property = display_.Atoms().kelvaneSelection;
  const Atom selection = display_.Atoms().clipboard;
  XDeleteProperty(d, window_, property);
  XConvertSelection(d, selection, target, property, window_, display_.LastEventTime());
  XFlush(d);
  XEvent notify{};
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
  if (!WaitForNotify(notify, deadline)) return Outcome::NoAnswer;
  if (notify.xselection.property == None) return Outcome::Refused;

  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(d, window_, property, 0, kMaxReadBytes / 4, True,
                                        AnyPropertyType, &type, &format, &count, &remaining, &data);
  Outcome outcome = Outcome::Refused;
  if (status == Success && data != nullptr && format == 8 && type != display_.Atoms().incr) {
    text.assign(reinterpret_cast<const char*>(data), count);
    outcome = Outcome::Text;
  }
  if (data) XFree(data);
  XDeleteProperty(d, window_, property);
  return outcome;
}

bool X11Clipboard::WaitForNotify(XEvent& notify, std::chrono::steady_clock::time_point deadline) {
  Display* d = display_.Get();
  NotifyMatch match{window_, display_.Atoms().clipboard};
  for (;;) {
    // Takes only the answer out of the queue; everything else stays for the main loop.
    if (XCheckIfEvent(d, &notify, IsNotifyFor, reinterpret_cast<XPointer>(&match))) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    // Short slices: Xlib may already have read the answer into its queue, which poll cannot see.
    poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 10)));
  }
}

void X11Clipboard::OwnText(const UnicodeString& text) {
  Display* d = display_.Get();
  owned_ = core::Utf16ToUtf8(text);
  XSetSelectionOwner(d, display_.Atoms().clipboard, window_, display_.LastEventTime());
  owning_ = XGetSelectionOwner(d, display_.Atoms().clipboard) == window_;
}

void X11Clipboard::Handle(const XEvent& event) {
  switch (event.type) {
    case SelectionRequest:
      Reply(event.xselectionrequest);
      return;
    case SelectionClear:
      // Another program copied: its text is the clipboard now.
      if (event.xselectionclear.selection == display_.Atoms().clipboard) {
        owning_ = false;
        owned_.clear();
      }
      return;
    default:
      return;
  }
}

void X11Clipboard::Reply(const XSelectionRequestEvent& request) {
  Display* d = display_.Get();
  const X11Atoms& atoms = display_.Atoms();
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = d;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.time = request.time;
  reply.xselection.property = None;  // refused unless set below
  // Clients older than the conventions name no property: the target is then the property.
  const Atom property = request.property != None ? request.property : request.target;
  // One request carries the answer; data beyond the server's request size would need INCR.
  const std::size_t maxBytes =
      static_cast<std::size_t>(XExtendedMaxRequestSize(d) > 0 ? XExtendedMaxRequestSize(d)
                                                              : XMaxRequestSize(d)) *
          4 -
      1024;
  if (owning_ && request.selection == atoms.clipboard) {
    auto put = [&](Atom type, const std::string& bytes) {
      if (bytes.size() > maxBytes) return;
      XChangeProperty(d, request.requestor, property, type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(bytes.data()),
                      static_cast<int>(bytes.size()));
      reply.xselection.property = property;
    };
    if (request.target == atoms.targets) {
      Atom offered[] = {atoms.targets, atoms.utf8String, atoms.text, XA_STRING};
      XChangeProperty(d, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(offered), 4);
      reply.xselection.property = property;
    } else if (request.target == atoms.utf8String || request.target == atoms.text) {
      put(atoms.utf8String, owned_);
    } else if (request.target == XA_STRING) {
      put(XA_STRING, Utf8ToLatin1(owned_));
    }
  }
  XSendEvent(d, request.requestor, False, NoEventMask, &reply);
  XFlush(d);
}

}  // namespace platform
