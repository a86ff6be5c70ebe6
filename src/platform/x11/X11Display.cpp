/*
 * Opens and configures the one X connection that the windows and the clipboard share, and answers
 * questions about the window manager and a compositor. Open must succeed first. It needs the shape
 * extension, installs a non-fatal error handler, picks a 32-bit ARGB visual when the server has
 * one, interns every atom, and opens an input method. Windows then Register themselves by X window
 * id. DispatchEvents drains Xlib's queue, records input timestamps, lets the input method filter,
 * and hands each remaining event to the target registered for its window.
 */
#include "platform/x11/X11Display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <cstdio>
#include <string>

namespace platform {

namespace {

// Xlib's default handler ends the process; a window that vanished under a request is not worth
// that (it happens when the window manager is faster than we are).
int ReportXError(Display* display, XErrorEvent* error) {
  // Zeroed so the message is terminated even if XGetErrorText writes nothing.
  char text[256] = {};
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "kelvane: X error: %s (request %d)\n", text, error->request_code);
  // Xlib ignores the handler's return value; the process simply carries on after the message.
  return 0;
}

// Reads a single 32-bit XA_WINDOW item. The result is 0 when the property is missing, has another
// type or format, or holds a count other than one.
Window WindowProperty(Display* display, Window window, Atom property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  Window value = 0;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &remaining, &data) == Success &&
      data && format == 32 && count == 1)
    value = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
  // Xlib may return data even when the checks above reject it, so it is freed whenever present.
  if (data) XFree(data);
  return value;
}

}  // namespace

std::unique_ptr<X11Display> X11Display::Open() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  int shapeEvent = 0, shapeError = 0;
  // Without the extension no window could be shaped, so the connection is closed and Open fails.
  if (!XShapeQueryExtension(display, &shapeEvent, &shapeError)) {
    std::fprintf(stderr, "kelvane: the X server has no shape extension\n");
    XCloseDisplay(display);
    return nullptr;
  }
  // The handler is process-wide and applies to every later request on any connection.
  XSetErrorHandler(ReportXError);

  std::unique_ptr<X11Display> self(new X11Display);
  self->display_ = display;
  self->screen_ = DefaultScreen(display);
  self->root_ = RootWindow(display, self->screen_);

  XVisualInfo argb{};
  if (XMatchVisualInfo(display, self->screen_, 32, TrueColor, &argb)) {
    self->visual_ = argb.visual;
    self->depth_ = 32;
    // A non-default visual needs a colormap made for it; the destructor frees it.
    self->colormap_ = XCreateColormap(display, self->root_, argb.visual, AllocNone);
  } else {
    self->visual_ = DefaultVisual(display, self->screen_);
    self->depth_ = DefaultDepth(display, self->screen_);
    self->colormap_ = DefaultColormap(display, self->screen_);
  }

  auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
  auto& a = self->atoms_;
  a.wmProtocols = atom("WM_PROTOCOLS");
  a.wmDeleteWindow = atom("WM_DELETE_WINDOW");
  a.wmState = atom("WM_STATE");
  a.netWmName = atom("_NET_WM_NAME");
  a.utf8String = atom("UTF8_STRING");
  a.motifWmHints = atom("_MOTIF_WM_HINTS");
  a.netWmMoveResize = atom("_NET_WM_MOVERESIZE");
  a.netActiveWindow = atom("_NET_ACTIVE_WINDOW");
  a.netSupported = atom("_NET_SUPPORTED");
  a.netSupportingWmCheck = atom("_NET_SUPPORTING_WM_CHECK");
  a.netWmWindowType = atom("_NET_WM_WINDOW_TYPE");
  a.netWmWindowTypeNormal = atom("_NET_WM_WINDOW_TYPE_NORMAL");
  a.netWmWindowTypeDialog = atom("_NET_WM_WINDOW_TYPE_DIALOG");
  // Screen 0, for example, gives "_NET_WM_CM_S0".
  a.compositorSelection = atom(("_NET_WM_CM_S" + std::to_string(self->screen_)).c_str());
  a.clipboard = atom("CLIPBOARD");
  a.targets = atom("TARGETS");
  a.text = atom("TEXT");
  a.incr = atom("INCR");
  a.kelvaneSelection = atom("KELVANE_SELECTION");

  // Xutf8LookupString turns any key of any layout into text, but needs an input method. The
  // modifiers come from XMODIFIERS (an input method server) or are empty (Xlib's own, local one).
  if (!XSetLocaleModifiers("")) XSetLocaleModifiers("@im=none");
  // The modifiers taken from XMODIFIERS can name an input method server that is not running, so a
  // failure retries with Xlib's local method.
  self->inputMethod_ = XOpenIM(display, nullptr, nullptr, nullptr);
  if (!self->inputMethod_) {
    XSetLocaleModifiers("@im=none");
    self->inputMethod_ = XOpenIM(display, nullptr, nullptr, nullptr);
  }
  return self;
}

X11Display::~X11Display() {
  if (inputMethod_) XCloseIM(inputMethod_);
  // Depth 32 marks the colormap that Open created; the default colormap is left to the server.
  if (depth_ == 32) XFreeColormap(display_, colormap_);
  XCloseDisplay(display_);
}

bool X11Display::HasWindowManager() const {
  // EWMH: the root names a check window that names itself.
  const Window check = WindowProperty(display_, root_, atoms_.netSupportingWmCheck);
  // A check window left behind by an exited window manager is gone or no longer names itself, so
  // this yields false.
  return check != 0 && WindowProperty(display_, check, atoms_.netSupportingWmCheck) == check;
}

bool X11Display::WindowManagerSupports(Atom feature) const {
  if (!HasWindowManager()) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  bool supported = false;
  // At most 4096 atoms are read; format-32 data arrives as an array of unsigned long.
  if (XGetWindowProperty(display_, root_, atoms_.netSupported, 0, 4096, False, XA_ATOM, &type,
                         &format, &count, &remaining, &data) == Success &&
      data && format == 32) {
    const auto* atoms = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count && !supported; ++i) supported = atoms[i] == feature;
  }
  if (data) XFree(data);
  return supported;
}

bool X11Display::HasCompositor() const {
  // None (0) as owner means no compositing manager holds the selection.
  return XGetSelectionOwner(display_, atoms_.compositorSelection) != 0;
}

void X11Display::DispatchEvents() {
  // Events queued by the handlers themselves are also dispatched before the loop ends.
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    switch (event.type) {
      case KeyPress:
      case KeyRelease:
        // The time is taken before XFilterEvent, so keys that the input method consumes still
        // update it.
        lastEventTime_ = event.xkey.time;
        break;
      case ButtonPress:
      case ButtonRelease:
        lastEventTime_ = event.xbutton.time;
        break;
      case MappingNotify:
        // The keyboard map changed (xdotool maps missing characters onto spare keys): lookups
        // must use the new one.
        if (event.xmapping.request != MappingPointer) XRefreshKeyboardMapping(&event.xmapping);
        // Only keyboard mapping changes refresh the map, and the event reaches no target.
        continue;
      default:
        break;
    }
    // The input method takes the events it needs (compose sequences, its own windows).
    if (XFilterEvent(&event, None)) continue;
    auto it = targets_.find(event.xany.window);
    // Events for windows that were never registered, or were already unregistered, are dropped.
    if (it != targets_.end()) it->second->Handle(event);
  }
}

bool X11Display::FlushAndCheckQueued() {
  XFlush(display_);
  // QueuedAlready counts only what Xlib has already read; it does not read from the connection.
  return XEventsQueued(display_, QueuedAlready) > 0;
}

}  // namespace platform
