// The X connection shared by all windows: atoms, the 32-bit ARGB visual, what the window manager
// and a compositor offer, and the dispatch of events to the windows.
#pragma once

#include <X11/Xlib.h>

#include <map>
#include <memory>

namespace platform {

// Something of ours that X events are addressed to: a window, the clipboard's selection window.
class X11EventTarget {
 public:
  virtual ~X11EventTarget() = default;
  virtual void Handle(const XEvent& event) = 0;
};

struct X11Atoms {
  Atom wmProtocols;
  Atom wmDeleteWindow;
  Atom wmState;
  Atom netWmName;
  Atom utf8String;
  Atom motifWmHints;
  Atom netWmMoveResize;
  Atom netActiveWindow;
  Atom netSupported;
  Atom netSupportingWmCheck;
  Atom netWmWindowType;
  Atom netWmWindowTypeNormal;
  Atom netWmWindowTypeDialog;
  Atom compositorSelection;  // _NET_WM_CM_S<screen>
  Atom clipboard;
  Atom targets;
  Atom text;
  Atom incr;
  Atom kelvaneSelection;  // where pasted text is delivered to us
};

class X11Display {
 public:
  // Null when no display can be opened or it lacks the shape extension.
  static std::unique_ptr<X11Display> Open();
  ~X11Display();
  X11Display(const X11Display&) = delete;
  X11Display& operator=(const X11Display&) = delete;

  Display* Get() const { return display_; }
  int Screen() const { return screen_; }
  Window Root() const { return root_; }
  // The visual windows are made with: 32-bit ARGB when the server has one, else the default.
  Visual* WindowVisual() const { return visual_; }
  int WindowDepth() const { return depth_; }
  Colormap WindowColormap() const { return colormap_; }
  const X11Atoms& Atoms() const { return atoms_; }

  // A window manager that follows the EWMH conventions runs now.
  bool HasWindowManager() const;
  // It announces `feature` in _NET_SUPPORTED.
  bool WindowManagerSupports(Atom feature) const;
  // A compositing manager owns the screen's compositor selection (alpha then blends).
  bool HasCompositor() const;

  // The keyboard's input method (the layout, dead keys, compose), or null when none opens; key
  // events then go through the plain keysym lookup.
  XIM InputMethod() const { return inputMethod_; }

  // The time of the latest input event, for the selection requests it causes.
  Time LastEventTime() const { return lastEventTime_; }

  void Register(Window window, X11EventTarget* target) { targets_[window] = target; }
  void Unregister(Window window) { targets_.erase(window); }
  // Sends every queued event to its window.
  void DispatchEvents();
  // Flushes requests; true when events wait in Xlib's queue.
  bool FlushAndCheckQueued();

 private:
  X11Display() = default;
  Display* display_ = nullptr;
  int screen_ = 0;
  Window root_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 0;
  Colormap colormap_ = 0;
  X11Atoms atoms_{};
  XIM inputMethod_ = nullptr;
  Time lastEventTime_ = CurrentTime;
  std::map<Window, X11EventTarget*> targets_;
};

}  // namespace platform
