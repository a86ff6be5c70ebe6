// A dialog owned by the main window on a real (virtual) X server: it is a transient of the main
// window, shows up centred on it after the main window was moved, holds the keyboard and the
// main window's input while it runs, takes text typed through the keyboard layout (xdotool), and
// pastes from and copies to the CLIPBOARD selection of another X client.
//
// Exits with 77 (skipped) when there is no X display or no xdotool; CTest runs it under xvfb-run.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/Application.h"
#include "platform/TControlHost.h"
#include "platform/TEdit.h"
#include "platform/EventLoop.h"
#include "platform/TForm.h"
#include "core/support/TextConversion.h"
#include "platform/WindowBackend.h"
// Xlib's macros (None, Bool, ...) clash with other headers, so it comes last.
#include "platform/x11/X11Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

using platform::EventLoop;

namespace {

using SteadyClock = std::chrono::steady_clock;

bool PumpUntil(const std::function<bool()>& done, int ms = 3000) {
  const auto end = SteadyClock::now() + std::chrono::milliseconds(ms);
  while (!done() && SteadyClock::now() < end) EventLoop::Main().RunOnce(10);
  return done();
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

// Puts `keysyms` on keys the layout leaves empty, as a layout with those characters has them.
// xdotool can type a character missing from the layout by remapping a key for a moment, but a
// client that reads the key after the mapping is back (a busy machine) sees nothing; with the
// characters on the layout every run is the same.
bool AddToLayout(Display* display, const std::vector<KeySym>& keysyms) {
  int low = 0, high = 0;
  XDisplayKeycodes(display, &low, &high);
  int perKey = 0;
  KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(low), high - low + 1, &perKey);
  std::size_t next = 0;
  for (int code = high; code >= low && next < keysyms.size(); --code) {
    const KeySym* syms = map + (code - low) * perKey;
    if (std::all_of(syms, syms + perKey, [](KeySym k) { return k == NoSymbol; })) {
      KeySym sym = keysyms[next++];
      XChangeKeyboardMapping(display, code, 1, &sym, 1);
    }
  }
  XFree(map);
  XSync(display, False);
  return next == keysyms.size();
}

// Another X client that owns CLIPBOARD with a UTF-8 text and answers conversions on its own
// connection and thread, the way a text editor would.
class OtherClient {
 public:
  explicit OtherClient(const std::string& text) : text_(text) {
    display_ = XOpenDisplay(nullptr);
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
    utf8_ = XInternAtom(display_, "UTF8_STRING", False);
    XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
    XSync(display_, False);
    owns_ = XGetSelectionOwner(display_, clipboard_) == window_;
    server_ = std::thread([this] { Serve(); });
  }
  ~OtherClient() {
    stop_ = true;
    server_.join();
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  bool Owns() const { return owns_; }
  int RequestsAnswered() const { return answered_; }
  bool LostOwnership() const { return lost_; }

  // Reads CLIPBOARD as UTF8_STRING on a connection of its own; empty on failure.
  static std::string ReadClipboard() {
    Display* d = XOpenDisplay(nullptr);
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    const Atom property = XInternAtom(d, "TEST_PASTE", False);
    XConvertSelection(d, clipboard, XInternAtom(d, "UTF8_STRING", False), property, w, CurrentTime);
    XFlush(d);
    std::string text;
    const auto end = SteadyClock::now() + std::chrono::seconds(3);
    while (SteadyClock::now() < end) {
      XEvent event;
      if (!XCheckTypedWindowEvent(d, w, SelectionNotify, &event)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      if (event.xselection.property == None) break;
      Atom type = 0;
      int format = 0;
      unsigned long count = 0, remaining = 0;
      unsigned char* data = nullptr;
      XGetWindowProperty(d, w, property, 0, 1024, True, AnyPropertyType, &type, &format, &count,
                         &remaining, &data);
      if (data) {
        text.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
      }
      break;
    }
    XDestroyWindow(d, w);
    XCloseDisplay(d);
    return text;
  }

 private:
  void Serve() {
    while (!stop_) {
      XEvent event;
      if (!XPending(display_)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      XNextEvent(display_, &event);
      if (event.type == SelectionClear) lost_ = true;
      if (event.type != SelectionRequest) continue;
      const XSelectionRequestEvent& request = event.xselectionrequest;
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = request.requestor;
      reply.xselection.selection = request.selection;
      reply.xselection.target = request.target;
      reply.xselection.time = request.time;
      reply.xselection.property = None;
      if (request.target == utf8_) {
        XChangeProperty(display_, request.requestor, request.property, utf8_, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text_.data()),
                        static_cast<int>(text_.size()));
        reply.xselection.property = request.property;
        ++answered_;
      }
      XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
      XFlush(display_);
    }
  }

  std::string text_;
  Display* display_ = nullptr;
  Window window_ = 0;
  Atom clipboard_ = 0;
  Atom utf8_ = 0;
  bool owns_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<bool> lost_{false};
  std::atomic<int> answered_{0};
  std::thread server_;
};

// Shaped like the fan rename dialog: a text field on a borderless form that centres itself on
// the main form whenever it is shown.
class NameDialog : public TForm {
 public:
  explicit NameDialog(TForm& owner) : owner_(owner) {
    SetCaption(u"Kelvane owned dialog test");
    SetBounds(0, 0, 240, 120);
    Color = RGB(30, 30, 30);
    edit_.SetBounds(20, 40, 200, 24);
    edit_.SetMaxLength(40);
    OnShow = [this](TObject*) {
      SetBounds(owner_.Left() + (owner_.ClientWidth() - ClientWidth()) / 2,
                owner_.Top() + (owner_.ClientHeight() - ClientHeight()) / 2, Width(), Height());
      edit_.SetText(u"");
    };
  }
  TEdit& Edit() { return edit_; }

 private:
  TForm& owner_;
  TControlHost controls_{*this};
  TEdit& edit_ = controls_.Add<TEdit>();
};

class X11DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(platform::WindowBackend::IsHeadless()) << "KELVANE_HEADLESS must not be set here";
    observer_ = XOpenDisplay(nullptr);
    ASSERT_NE(observer_, nullptr);
  }
  void TearDown() override { XCloseDisplay(observer_); }

  static Window WindowOf(TForm& form) {
    return dynamic_cast<platform::X11Window&>(form.Native()).Handle();
  }
  TPoint ScreenPosition(Window window) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(observer_, window, DefaultRootWindow(observer_), 0, 0, &x, &y, &child);
    return {x, y};
  }
  bool Viewable(Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(observer_, window, &attributes);
    return attributes.map_state == IsViewable;
  }
  // Whether `upper` is stacked above `lower` among the root's children.
  bool StackedAbove(Window upper, Window lower) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(observer_, DefaultRootWindow(observer_), &root, &parent, &children, &count);
    int upperAt = -1, lowerAt = -1;
    for (unsigned i = 0; i < count; ++i) {
      if (children[i] == upper) upperAt = static_cast<int>(i);
      if (children[i] == lower) lowerAt = static_cast<int>(i);
    }
    if (children) XFree(children);
    return upperAt > lowerAt && lowerAt >= 0;
  }

  Display* observer_ = nullptr;
};

TEST_F(X11DialogTest, OwnedDialogIsCentredModalAndTakesTypedAndPastedText) {
  TForm& main = *Application->CreateForm<TForm>();
  main.SetCaption(u"Kelvane main window test");
  main.SetBounds(40, 40, 400, 300);
  int mainPresses = 0;
  main.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++mainPresses; };
  main.Show();
  const Window mainWindow = WindowOf(main);
  ASSERT_TRUE(PumpUntil([&] { return Viewable(mainWindow); }));

  // The user moves the main window: the form learns where it is now.
  ASSERT_EQ(Shell("xdotool windowmove " + std::to_string(mainWindow) + " 300 200"), 0);
  ASSERT_TRUE(PumpUntil([&] { return main.Left() == 300 && main.Top() == 200; }))
      << "main form at " << main.Left() << "," << main.Top();

  // é is in Latin-1; α and € are named by their Unicode keysyms, as xdotool names them.
  ASSERT_TRUE(AddToLayout(observer_, {XK_eacute, 0x10003B1, 0x10020AC}));
  NameDialog dialog(main);
  OtherClient other("pasted \xC3\xBC");  // "pasted ü"
  ASSERT_TRUE(other.Owns());

  struct Seen {
    bool shown = false;
    TPoint position;
    Window transientFor = 0;
    Window focus = 0;
    bool above = false;
    std::string typed, pasted, copied;
    int mainPresses = 0;
  } seen;
  // Everything the user does, from another thread while the dialog's modal loop serves the
  // windows; each check is taken on the main thread by a posted closure.
  auto onMain = [](std::function<void()> work) {
    std::promise<void> done;
    EventLoop::Main().Post([&] {
      work();
      done.set_value();
    });
    done.get_future().wait();
  };
  auto user = std::async(std::launch::async, [&] {
    Window dialogWindow = 0;
    for (int tries = 0; tries < 100 && !seen.shown; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      onMain([&] {
        dialogWindow = WindowOf(dialog);
        seen.shown = Viewable(dialogWindow);
      });
    }
    if (!seen.shown) {
      onMain([&] { dialog.SetModalResult(mrCancel); });
      return;
    }
    onMain([&] {
      seen.position = ScreenPosition(dialogWindow);
      XGetTransientForHint(observer_, dialogWindow, &seen.transientFor);
      int revert = 0;
      XGetInputFocus(observer_, &seen.focus, &revert);
      seen.above = StackedAbove(dialogWindow, mainWindow);
    });
    Shell("xdotool type --delay 30 'Fan \xC3\xA9 \xCE\xB1\xE2\x82\xAC '");  // "Fan é α€ "
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    onMain([&] { seen.typed = core::Utf16ToUtf8(dialog.Edit().Text()); });
    Shell("xdotool key ctrl+v");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    onMain([&] { seen.pasted = core::Utf16ToUtf8(dialog.Edit().Text()); });
    // A click on the main window while the dialog runs does not reach it.
    Shell("xdotool mousemove 320 220 click 1");
    Shell("xdotool key ctrl+a ctrl+c");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    seen.copied = OtherClient::ReadClipboard();
    onMain([&] {
      seen.mainPresses = mainPresses;
      dialog.SetModalResult(mrOk);
    });
  });
  // The owner is the application's main form.
  const int result = dialog.ShowModal();
  user.get();

  EXPECT_EQ(result, mrOk);
  ASSERT_TRUE(seen.shown) << "the dialog never appeared";
  EXPECT_EQ(seen.position, (TPoint{300 + (400 - 240) / 2, 200 + (300 - 120) / 2}))
      << "centred on the moved owner";
  EXPECT_EQ(seen.transientFor, mainWindow);
  EXPECT_EQ(seen.focus, WindowOf(dialog)) << "the keyboard goes to the dialog";
  EXPECT_TRUE(seen.above) << "the dialog stays above its owner";
  EXPECT_EQ(seen.typed, "Fan \xC3\xA9 \xCE\xB1\xE2\x82\xAC ");
  EXPECT_EQ(seen.pasted, "Fan \xC3\xA9 \xCE\xB1\xE2\x82\xAC pasted \xC3\xBC");
  EXPECT_GE(other.RequestsAnswered(), 1) << "the paste came from the other client";
  EXPECT_EQ(seen.mainPresses, 0) << "the main window gets no input while the dialog runs";
  EXPECT_TRUE(other.LostOwnership()) << "a copy takes the clipboard over";
  EXPECT_EQ(seen.copied, seen.pasted) << "other clients paste what the dialog copied";

  // Closed, the dialog hands the keyboard back to its owner; the main window takes input again.
  Window focus = 0;
  int revert = 0;
  EXPECT_TRUE(PumpUntil([&] {
    XGetInputFocus(observer_, &focus, &revert);
    return focus == mainWindow;
  }));
  ASSERT_EQ(Shell("xdotool mousemove 320 220 click 1"), 0);
  EXPECT_TRUE(PumpUntil([&] { return mainPresses == 1; }));
}

}  // namespace

int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::puts("skipped: no X display (install Xvfb; CTest runs this under xvfb-run)");
    return 77;
  }
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) {
    std::puts("skipped: xdotool is missing");
    return 77;
  }
  // The other client's thread has an X connection of its own; Xlib still wants to know.
  XInitThreads();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
