#include "platform/x11/X11Window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/TBitmap.h"
#include "core/support/TextConversion.h"
#include "platform/x11/AlphaShape.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11WindowIdentity.h"

namespace platform {

namespace {

constexpr long kMoveResizeMove = 8;     // _NET_WM_MOVERESIZE_MOVE
constexpr long kSourceApplication = 1;  // EWMH source indication of a normal application
constexpr long kSourcePager = 2;        // lets _NET_ACTIVE_WINDOW pass focus-stealing prevention

TShiftState ShiftFromState(unsigned state) {
  TShiftState shift;
  if (state & ShiftMask) shift << ssShift;
  if (state & ControlMask) shift << ssCtrl;
  if (state & Mod1Mask) shift << ssAlt;
  if (state & Button1Mask) shift << ssLeft;
  if (state & Button2Mask) shift << ssMiddle;
  if (state & Button3Mask) shift << ssRight;
  return shift;
}

bool MouseButton(unsigned xButton, TMouseButton& button, TShiftStateElement& element) {
  switch (xButton) {
    case Button1:
      button = mbLeft;
      element = ssLeft;
      return true;
    case Button2:
      button = mbMiddle;
      element = ssMiddle;
      return true;
    case Button3:
      button = mbRight;
      element = ssRight;
      return true;
    default:
      return false;  // wheel and extra buttons
  }
}

// X reports a wheel notch as a press (and a release) of button 4 (up) or 5 (down).
int WheelNotches(unsigned xButton) {
  if (xButton == Button4) return 1;
  if (xButton == Button5) return -1;
  return 0;
}

unsigned short VirtualKey(KeySym key) {
  switch (key) {
    case XK_Return:
    case XK_KP_Enter:
      return VK_RETURN;
    case XK_Escape:
      return VK_ESCAPE;
    case XK_BackSpace:
      return VK_BACK;
    case XK_Tab:
      return VK_TAB;
    case XK_space:
      return VK_SPACE;
    case XK_Left:
      return VK_LEFT;
    case XK_Right:
      return VK_RIGHT;
    case XK_Up:
      return VK_UP;
    case XK_Down:
      return VK_DOWN;
    case XK_Home:
      return VK_HOME;
    case XK_End:
      return VK_END;
    case XK_Delete:
      return VK_DELETE;
    default:
      break;
  }
  // Letters and digits have their upper-case ASCII codes as virtual keys.
  if (key >= XK_a && key <= XK_z) return static_cast<unsigned short>(key - XK_a + 'A');
  if ((key >= XK_A && key <= XK_Z) || (key >= XK_0 && key <= XK_9))
    return static_cast<unsigned short>(key);
  return 0;
}

// Without an input method: XLookupString gives Latin-1 bytes; a keysym that names a Unicode
// character directly (what xdotool maps for characters the layout lacks) gives that character.
std::u16string KeysymText(KeySym key, std::string_view latin1) {
  constexpr KeySym kUnicodeKeysym = 0x01000000;
  std::u16string units;
  if (key > kUnicodeKeysym && key <= kUnicodeKeysym + 0x10FFFF) {
    const auto code = static_cast<char32_t>(key - kUnicodeKeysym);
    if (code >= 0xD800 && code <= 0xDFFF) return units;  // not a character
    if (code < 0x10000) {
      units.push_back(static_cast<char16_t>(code));
    } else {
      units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    }
    return units;
  }
  for (char c : latin1) units.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return units;
}

// With KELVANE_TRACE_FIRST_FRAME set, the wall-clock time at which the first frame has reached
// the X server goes to stderr ("kelvane-first-frame <seconds since the epoch> <CPU seconds used by
// the process so far>"), so the start-up benchmark can measure from exec to the first picture and
// tell work from waiting. Costs nothing without the variable.
void TraceFirstFrame(Display* display) {
  static bool traced = false;
  if (traced) return;
  traced = true;
  const char* wanted = std::getenv("KELVANE_TRACE_FIRST_FRAME");
  if (wanted == nullptr || *wanted == '\0') return;
  XSync(display, False);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  timespec used{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  std::fprintf(stderr, "kelvane-first-frame %lld.%09ld %lld.%09ld\n",
               static_cast<long long>(now.tv_sec), now.tv_nsec, static_cast<long long>(used.tv_sec),
               used.tv_nsec);
  std::fflush(stderr);
}

}  // namespace

X11Window::X11Window(X11Display& display, FormEvents& events, const TRect& bounds)
    : display_(display), events_(events), bounds_(bounds) {
  Display* d = display_.Get();
  XSetWindowAttributes attributes{};
  attributes.colormap = display_.WindowColormap();
  attributes.border_pixel = 0;
  attributes.background_pixmap = None;
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                          LeaveWindowMask | KeyPressMask | StructureNotifyMask | FocusChangeMask;
  window_ = XCreateWindow(d, display_.Root(), bounds.Left, bounds.Top,
                          static_cast<unsigned>(std::max(1, bounds.Width())),
                          static_cast<unsigned>(std::max(1, bounds.Height())), 0,
                          display_.WindowDepth(), InputOutput, display_.WindowVisual(),
                          CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &attributes);
  gc_ = XCreateGC(d, window_, 0, nullptr);

  Atom protocols[] = {display_.Atoms().wmDeleteWindow};
  XSetWMProtocols(d, window_, protocols, 1);
  XClassHint classHint{const_cast<char*>("kelvane"), const_cast<char*>("Kelvane")};
  XSetClassHint(d, window_, &classHint);
  AnnounceWindowIdentity(d, window_);
  Atom type = display_.Atoms().netWmWindowTypeNormal;
  XChangeProperty(d, window_, display_.Atoms().netWmWindowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);
  display_.Register(window_, this);
  if (XIM im = display_.InputMethod()) {
    inputContext_ = XCreateIC(im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                              XNClientWindow, window_, XNFocusWindow, window_, nullptr);
    // An input method server may need events of its own from the window.
    long imEvents = 0;
    if (inputContext_ && !XGetICValues(inputContext_, XNFilterEvents, &imEvents, nullptr) &&
        imEvents != 0)
      XSelectInput(d, window_, attributes.event_mask | imEvents);
  }
  SetBounds(bounds);
}

X11Window::~X11Window() {
  Detach();
  for (X11Window* dialog : dialogs_) dialog->owner_ = nullptr;
  if (inputContext_) XDestroyIC(inputContext_);
  display_.Unregister(window_);
  XFreeGC(display_.Get(), gc_);
  XDestroyWindow(display_.Get(), window_);
  XFlush(display_.Get());
}

void X11Window::SetBounds(const TRect& bounds) {
  bounds_ = bounds;
  const unsigned width = static_cast<unsigned>(std::max(1, bounds.Width()));
  const unsigned height = static_cast<unsigned>(std::max(1, bounds.Height()));
  // Tell the window manager that the program chose the place itself.
  XSizeHints hints{};
  hints.flags = USPosition | USSize;
  hints.x = bounds.Left;
  hints.y = bounds.Top;
  hints.width = static_cast<int>(width);
  hints.height = static_cast<int>(height);
  XSetWMNormalHints(display_.Get(), window_, &hints);
  XMoveResizeWindow(display_.Get(), window_, bounds.Left, bounds.Top, width, height);
}

void X11Window::SetCaption(const UnicodeString& caption) {
  const std::string text = core::Utf16ToUtf8(caption);
  XChangeProperty(display_.Get(), window_, display_.Atoms().netWmName, display_.Atoms().utf8String,
                  8, PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
  XStoreName(display_.Get(), window_, text.c_str());
}

void X11Window::SetDecorated(bool decorated) {
  // _MOTIF_WM_HINTS: flags (2 = decorations given), functions, decorations, input mode, status.
  long hints[5] = {2, 0, decorated ? 1 : 0, 0, 0};
  XChangeProperty(display_.Get(), window_, display_.Atoms().motifWmHints,
                  display_.Atoms().motifWmHints, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(hints), 5);
}

void X11Window::Show() {
  shownByProgram_ = true;
  minimized_ = false;
  XMapRaised(display_.Get(), window_);
}

void X11Window::Hide() {
  shownByProgram_ = false;
  Display* d = display_.Get();
  // A closing dialog hands the keyboard back to its owner, not to the desktop behind.
  if (owner_ && owner_->mapped_) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    if (focus == window_)
      XSetInputFocus(d, owner_->window_, RevertToParent, display_.LastEventTime());
  }
  XWithdrawWindow(d, window_, display_.Screen());
}

void X11Window::Present(const TBitmap& frame, const FramePresentation& how,
                        std::span<const TRect> changed) {
  // The visual takes the shown frame's bytes as they are: blue, green, red, alpha.
  const PresentedChange change = RenderPresentedFrame(frame, how, shown_, changed);
  if (shown_.Width() != bounds_.Width() || shown_.Height() != bounds_.Height()) {
    bounds_.Right = bounds_.Left + shown_.Width();
    bounds_.Bottom = bounds_.Top + shown_.Height();
    XResizeWindow(display_.Get(), window_, static_cast<unsigned>(shown_.Width()),
                  static_cast<unsigned>(shown_.Height()));
  }
  // Most frames change a few read-outs: the shape is worked out again only when some alpha
  // changed, and only the changed rectangles travel to the server.
  if (!(how.PerPixelAlpha || how.ConstantAlpha != 255))
    ClearShape();
  else if (change.alphaChanged || !shaped_)
    ApplyShape();
  for (const TRect& area : change.areas) Redraw(area);
}

void X11Window::ApplyShape() {
  std::vector<TRect> rectangles = OpaqueRectangles(shown_);
  // With a compositor the alpha blends the edges; without one the outline must cut them.
  const bool cutOutline = !display_.HasCompositor();
  if (shaped_ && cutOutline == outlineCut_ && rectangles == shape_) return;
  shape_ = std::move(rectangles);
  outlineCut_ = cutOutline;
  shaped_ = true;
  SetShapeRectangles(shape_);
}

void X11Window::SetShapeRectangles(const std::vector<TRect>& rectangles) {
  std::vector<XRectangle> xRectangles;
  xRectangles.reserve(rectangles.size());
  for (const TRect& r : rectangles)
    xRectangles.push_back({static_cast<short>(std::clamp(r.Left, SHRT_MIN, SHRT_MAX)),
                           static_cast<short>(std::clamp(r.Top, SHRT_MIN, SHRT_MAX)),
                           static_cast<unsigned short>(std::clamp(r.Width(), 0, USHRT_MAX)),
                           static_cast<unsigned short>(std::clamp(r.Height(), 0, USHRT_MAX))});
  Display* d = display_.Get();
  // An empty list is a valid shape: nothing of the window takes input.
  XShapeCombineRectangles(d, window_, ShapeInput, 0, 0, xRectangles.data(),
                          static_cast<int>(xRectangles.size()), ShapeSet, YXBanded);
  if (outlineCut_)
    XShapeCombineRectangles(d, window_, ShapeBounding, 0, 0, xRectangles.data(),
                            static_cast<int>(xRectangles.size()), ShapeSet, YXBanded);
  else
    XShapeCombineMask(d, window_, ShapeBounding, 0, 0, None, ShapeSet);
}

void X11Window::ClearShape() {
  if (!shaped_) return;
  shaped_ = false;
  shape_.clear();
  XShapeCombineMask(display_.Get(), window_, ShapeInput, 0, 0, None, ShapeSet);
  XShapeCombineMask(display_.Get(), window_, ShapeBounding, 0, 0, None, ShapeSet);
}

void X11Window::Redraw() { Redraw(TRect{0, 0, shown_.Width(), shown_.Height()}); }

void X11Window::Redraw(const TRect& area) {
  if (shown_.Empty() || !mapped_ || area.IsEmpty()) return;
  Display* d = display_.Get();
  const unsigned width = static_cast<unsigned>(shown_.Width());
  const unsigned height = static_cast<unsigned>(shown_.Height());
  // Rows are contiguous, so the bitmap is one image buffer.
  XImage* image = XCreateImage(
      d, display_.WindowVisual(), static_cast<unsigned>(display_.WindowDepth()), ZPixmap, 0,
      reinterpret_cast<char*>(shown_.ScanLine(0)), width, height, 32, shown_.Stride());
  if (!image) return;
  image->byte_order = LSBFirst;  // our buffer's order; Xlib swaps for a big-endian server
  XPutImage(d, window_, gc_, image, area.Left, area.Top, area.Left, area.Top,
            static_cast<unsigned>(area.Width()), static_cast<unsigned>(area.Height()));
  image->data = nullptr;  // the buffer is ours
  XDestroyImage(image);
  TraceFirstFrame(d);
}

void X11Window::ReportPosition() {
  int x = 0, y = 0;
  Window child = 0;
  if (!XTranslateCoordinates(display_.Get(), window_, display_.Root(), 0, 0, &x, &y, &child))
    return;
  if (x == bounds_.Left && y == bounds_.Top) return;
  bounds_ = Bounds(x, y, bounds_.Width(), bounds_.Height());
  events_.Moved(x, y);
}

void X11Window::BeginDrag() {
  // Only a held button drags. The press's own position anchors the move: by the time its
  // handler runs, the pointer may be elsewhere already.
  if (pressedButton_ == 0) return;
  Display* d = display_.Get();
  const int rootX = pressRoot_.X;
  const int rootY = pressRoot_.Y;
  const Atom moveResize = display_.Atoms().netWmMoveResize;
  if (display_.WindowManagerSupports(moveResize)) {
    // The window manager moves the window; it needs the pointer, so our implicit grab goes.
    XUngrabPointer(d, CurrentTime);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = moveResize;
    event.xclient.format = 32;
    event.xclient.data.l[0] = rootX;
    event.xclient.data.l[1] = rootY;
    event.xclient.data.l[2] = kMoveResizeMove;
    event.xclient.data.l[3] = pressedButton_;
    event.xclient.data.l[4] = kSourceApplication;
    XSendEvent(d, display_.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(d);
    return;
  }
  // No window manager: the press's implicit grab already sends us every motion and the release.
  dragging_ = true;
  dragAnchor_ = {rootX - bounds_.Left, rootY - bounds_.Top};
}

void X11Window::ManualDrag(const XEvent& event) {
  if (event.type == ButtonRelease) {
    dragging_ = false;
    return;
  }
  const int left = event.xmotion.x_root - dragAnchor_.X;
  const int top = event.xmotion.y_root - dragAnchor_.Y;
  XMoveWindow(display_.Get(), window_, left, top);
  bounds_ = Bounds(left, top, bounds_.Width(), bounds_.Height());
  events_.Moved(left, top);
}

void X11Window::Minimize() {
  minimized_ = true;
  if (display_.HasWindowManager())
    XIconifyWindow(display_.Get(), window_, display_.Screen());
  else
    XUnmapWindow(display_.Get(), window_);  // nobody would keep an icon: just take it away
  XFlush(display_.Get());
}

void X11Window::Restore() {
  if (!minimized_) return;
  minimized_ = false;
  // Mapping an iconic window de-iconifies it (ICCCM).
  XMapWindow(display_.Get(), window_);
  XFlush(display_.Get());
}

bool X11Window::IsMinimized() const { return minimized_; }

void X11Window::BringToFront() {
  Restore();
  Activate();
}

void X11Window::Activate() {
  Display* d = display_.Get();
  const Atom active = display_.Atoms().netActiveWindow;
  if (display_.WindowManagerSupports(active)) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = active;
    event.xclient.format = 32;
    event.xclient.data.l[0] = kSourcePager;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, display_.Root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
  }
  XRaiseWindow(d, window_);
  RaiseDialogs();
  // Without a window manager nobody else gives the keyboard to the window brought forward (or
  // to the dialog that waits above it).
  X11Window& focus = FocusTarget();
  if (focus.mapped_ && !display_.HasWindowManager())
    XSetInputFocus(d, focus.window_, RevertToParent, CurrentTime);
  XFlush(d);
}

void X11Window::RaiseDialogs() {
  for (X11Window* dialog : dialogs_) {
    if (!dialog->mapped_) continue;
    XRaiseWindow(display_.Get(), dialog->window_);
    dialog->RaiseDialogs();
  }
}

X11Window& X11Window::FocusTarget() {
  for (auto it = dialogs_.rbegin(); it != dialogs_.rend(); ++it)
    if ((*it)->mapped_) return (*it)->FocusTarget();
  return *this;
}

void X11Window::Detach() {
  if (!owner_) return;
  auto& siblings = owner_->dialogs_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  owner_ = nullptr;
}

void X11Window::SetTransientFor(NativeWindow* owner) {
  Display* d = display_.Get();
  Atom type = display_.Atoms().netWmWindowTypeNormal;
  auto* ownerWindow = dynamic_cast<X11Window*>(owner);
  if (ownerWindow == owner_) return;
  Detach();
  if (ownerWindow) {
    owner_ = ownerWindow;
    ownerWindow->dialogs_.push_back(this);
    XSetTransientForHint(d, window_, ownerWindow->Handle());
    type = display_.Atoms().netWmWindowTypeDialog;
  } else {
    XDeleteProperty(d, window_, XA_WM_TRANSIENT_FOR);
  }
  XChangeProperty(d, window_, display_.Atoms().netWmWindowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);
}

void X11Window::KeyPressed(const XKeyEvent& event) {
  XKeyEvent copy = event;
  KeySym key = NoSymbol;
  std::u16string typed;
  if (inputContext_) {
    std::string text;
    char buffer[64];
    Status status = 0;
    int length = Xutf8LookupString(inputContext_, &copy, buffer, sizeof buffer, &key, &status);
    if (status == XBufferOverflow) {
      text.resize(static_cast<std::size_t>(length));
      length = Xutf8LookupString(inputContext_, &copy, text.data(), length, &key, &status);
    } else {
      text.assign(buffer, static_cast<std::size_t>(std::max(0, length)));
    }
    if (status != XLookupChars && status != XLookupBoth) text.clear();
    if (status != XLookupKeySym && status != XLookupBoth) key = NoSymbol;
    typed = core::Utf8ToUtf16(text);
  } else {
    char buffer[16];
    const int length = XLookupString(&copy, buffer, sizeof buffer, &key, nullptr);
    typed =
        KeysymText(key, std::string_view(buffer, static_cast<std::size_t>(std::max(0, length))));
  }
  if (const unsigned short vk = VirtualKey(key)) events_.KeyDown(vk, ShiftFromState(event.state));
  for (char16_t unit : typed) events_.CharacterTyped(unit);
}

void X11Window::Handle(const XEvent& event) {
  switch (event.type) {
    case Expose:
      if (event.xexpose.count == 0) {
        Redraw();
        events_.Exposed();
      }
      return;
    case ConfigureNotify:
      ReportPosition();
      return;
    case MapNotify:
      mapped_ = true;
      minimized_ = false;
      // A dialog takes the keyboard as it appears (a window manager would give it the focus).
      if (owner_) XSetInputFocus(display_.Get(), window_, RevertToParent, CurrentTime);
      Redraw();
      return;
    case UnmapNotify:
      mapped_ = false;
      // Unmapped while the program wants it shown: the window manager iconified it.
      if (shownByProgram_) minimized_ = true;
      return;
    case ButtonPress: {
      if (dragging_) return;
      if (const int notches = WheelNotches(event.xbutton.button); notches != 0) {
        events_.MouseWheel(ShiftFromState(event.xbutton.state), notches, event.xbutton.x,
                           event.xbutton.y);
        return;
      }
      TMouseButton button;
      TShiftStateElement element;
      if (!MouseButton(event.xbutton.button, button, element)) return;
      pressedButton_ = event.xbutton.button;
      pressRoot_ = {event.xbutton.x_root, event.xbutton.y_root};
      // The form's shift state includes the button just pressed.
      events_.MouseDown(button, ShiftFromState(event.xbutton.state) << element, event.xbutton.x,
                        event.xbutton.y);
      return;
    }
    case ButtonRelease: {
      if (event.xbutton.button == pressedButton_) pressedButton_ = 0;
      if (dragging_) {
        ManualDrag(event);  // the move takes the release, as a window manager's would
        return;
      }
      TMouseButton button;
      TShiftStateElement element;
      if (!MouseButton(event.xbutton.button, button, element)) return;
      events_.MouseUp(button, ShiftFromState(event.xbutton.state) >> element, event.xbutton.x,
                      event.xbutton.y);
      return;
    }
    case MotionNotify:
      if (dragging_) {
        ManualDrag(event);
        return;
      }
      events_.MouseMove(ShiftFromState(event.xmotion.state), event.xmotion.x, event.xmotion.y);
      return;
    case LeaveNotify: {
      // While a button holds the pointer the window keeps it; it learns of the leave on release.
      const bool held = event.xcrossing.state & (Button1Mask | Button2Mask | Button3Mask);
      if ((event.xcrossing.mode == NotifyNormal && !held) || event.xcrossing.mode == NotifyUngrab)
        events_.MouseLeave();
      return;
    }
    case KeyPress:
      KeyPressed(event.xkey);
      return;
    case FocusIn:
      if (inputContext_) XSetICFocus(inputContext_);
      return;
    case FocusOut:
      if (inputContext_) XUnsetICFocus(inputContext_);
      return;
    case ClientMessage:
      if (event.xclient.message_type == display_.Atoms().wmProtocols &&
          static_cast<Atom>(event.xclient.data.l[0]) == display_.Atoms().wmDeleteWindow)
        events_.CloseRequested();
      return;
    default:
      return;
  }
}

}  // namespace platform
