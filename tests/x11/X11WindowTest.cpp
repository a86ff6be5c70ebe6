// The real window on a real (virtual) X server: shape from the frame's alpha, click-through,
// drag, minimise and bring to front, the message box. Pointer input comes from xdotool.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/MessageBox.h"
#include "platform/TBitmap.h"
#include "platform/TForm.h"
#include "platform/WindowBackend.h"
// Xlib's macros (None, Bool, ...) clash with other headers, so it comes last.
#include "platform/x11/X11Window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

using platform::EventLoop;

namespace {

using Clock = std::chrono::steady_clock;

// Runs the main loop for `ms`.
void Pump(int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) EventLoop::Main().RunOnce(10);
}

// Runs the main loop until `done` holds or `ms` pass; returns `done()`.
bool PumpUntil(const std::function<bool()>& done, int ms = 3000) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (!done() && Clock::now() < end) EventLoop::Main().RunOnce(10);
  return done();
}

// Runs a shell command on another thread while the main loop keeps serving the windows.
int RunWhilePumping(const std::string& command) {
  auto result = std::async(std::launch::async, [command] { return std::system(command.c_str()); });
  while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
    EventLoop::Main().RunOnce(10);
  Pump(150);  // let the last events arrive
  return result.get();
}

// 64 x 48, opaque grey, with transparent 8 x 8 corners.
std::unique_ptr<TBitmap> RoundedFrame() {
  auto frame = std::make_unique<TBitmap>(64, 48, pf32bit);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool corner = (x < 8 || x >= 56) && (y < 8 || y >= 40);
      std::uint8_t* p = frame->ScanLine(y) + x * 4;
      p[0] = p[1] = p[2] = corner ? 0 : 0x80;
      p[3] = corner ? 0 : 0xFF;
    }
  return frame;
}

const TLayeredFrameSettings kPerPixel{true, 255, true};

class X11WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
      GTEST_SKIP() << "no X display: install Xvfb (xvfb-run) to run the X11 tests";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "xdotool is missing";
    ASSERT_FALSE(platform::WindowBackend::IsHeadless()) << "KELVANE_HEADLESS must not be set here";
    observer_ = XOpenDisplay(nullptr);
    ASSERT_NE(observer_, nullptr);
  }
  void TearDown() override {
    if (observer_) XCloseDisplay(observer_);
  }

  static Window WindowOf(TForm& form) {
    auto* window = dynamic_cast<platform::X11Window*>(&form.Native());
    return window ? window->Handle() : 0;
  }
  XWindowAttributes Attributes(Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(observer_, window, &attributes);
    return attributes;
  }
  TPoint ScreenPosition(Window window) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(observer_, window, DefaultRootWindow(observer_), 0, 0, &x, &y, &child);
    return {x, y};
  }
  unsigned long ScreenPixel(int x, int y) {
    XImage* image =
        XGetImage(observer_, DefaultRootWindow(observer_), x, y, 1, 1, AllPlanes, ZPixmap);
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }
  bool Viewable(Window window) { return Attributes(window).map_state == IsViewable; }

  // A shown, layered form with the rounded frame at (left, top).
  void ShowRounded(TForm& form, int left, int top) {
    form.SetBounds(left, top, 10, 10);
    form.Show();
    form.UpdateLayeredFrame(*RoundedFrame(), kPerPixel);
    const Window window = WindowOf(form);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(window); })) << "the window never appeared";
    Pump(100);
  }

  Display* observer_ = nullptr;
};

TEST_F(X11WindowTest, FrameSizesTheWindowAndItsTransparentCornersAreNotPartOfIt) {
  const unsigned long desktopAtCorner = ScreenPixel(101, 101);
  TForm form;
  std::vector<TPoint> presses;
  form.OnMouseDown = [&](TObject*, TMouseButton button, TShiftState shift, int x, int y) {
    EXPECT_EQ(button, mbLeft);
    EXPECT_TRUE(shift.Contains(ssLeft));
    presses.push_back({x, y});
  };
  ShowRounded(form, 100, 100);
  const Window window = WindowOf(form);

  const XWindowAttributes attributes = Attributes(window);
  EXPECT_EQ(attributes.width, 64);
  EXPECT_EQ(attributes.height, 48);
  EXPECT_EQ(ScreenPosition(window), (TPoint{100, 100}));
  // Without a compositor the corners are cut out of the window: the desktop shows through.
  EXPECT_EQ(ScreenPixel(101, 101), desktopAtCorner);
  EXPECT_EQ(ScreenPixel(130, 120), 0x808080ul);

  ASSERT_EQ(RunWhilePumping("xdotool mousemove 101 101 click 1"), 0);
  EXPECT_TRUE(presses.empty()) << "a click on a transparent corner must not reach the window";
  ASSERT_EQ(RunWhilePumping("xdotool mousemove 130 120 click 1"), 0);
  EXPECT_EQ(presses, (std::vector<TPoint>{{30, 20}}));
}

TEST_F(X11WindowTest, DragMovesTheWindowWithThePointer) {
  TForm form;
  form.OnMouseDown = [&](TObject*, TMouseButton button, TShiftState, int, int) {
    if (button == mbLeft) form.BeginWindowDrag();
  };
  ShowRounded(form, 300, 300);
  ASSERT_EQ(
      RunWhilePumping(
          "xdotool mousemove 330 320 mousedown 1 mousemove 360 340 mousemove 400 370 mouseup 1"),
      0);
  EXPECT_EQ(form.BoundsRect(), Bounds(370, 350, 64, 48));
  EXPECT_EQ(ScreenPosition(WindowOf(form)), (TPoint{370, 350}));

  // A repaint keeps the window where it was dragged.
  form.UpdateLayeredFrame(*RoundedFrame(), kPerPixel);
  Pump(100);
  EXPECT_EQ(ScreenPosition(WindowOf(form)), (TPoint{370, 350}));
}

TEST_F(X11WindowTest, MinimizeIconifiesAndBringToFrontRestoresAndRaises) {
  TForm form, cover;
  ShowRounded(form, 500, 100);
  ShowRounded(cover, 510, 110);  // shown later: on top
  const Window window = WindowOf(form);

  form.Minimize();
  EXPECT_TRUE(PumpUntil([&] { return !Viewable(window); }));
  EXPECT_TRUE(form.IsMinimized());

  form.BringToFront();
  EXPECT_TRUE(PumpUntil([&] { return Viewable(window); }));
  EXPECT_FALSE(form.IsMinimized());
  Pump(100);
  // Stacking order: XQueryTree lists the root's children bottom to top.
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  XQueryTree(observer_, DefaultRootWindow(observer_), &root, &parent, &children, &count);
  int formAt = -1, coverAt = -1;
  for (unsigned i = 0; i < count; ++i) {
    if (children[i] == window) formAt = static_cast<int>(i);
    if (children[i] == WindowOf(cover)) coverAt = static_cast<int>(i);
  }
  if (children) XFree(children);
  EXPECT_GT(formAt, coverAt) << "brought to the front, above the window shown after it";
}

TEST_F(X11WindowTest, MessageBoxIsAModalWindowThatEnterCloses) {
  platform::ClearShownMessageBoxes();
  // Finds the box by its title once it is there and presses Enter in it (only down: the box is
  // gone before a release could reach it).
  auto answer = std::async(std::launch::async, [] {
    return std::system(
        "xdotool search --sync --name 'Kelvane box test' keydown --window %1 Return");
  });
  platform::ShowMessageBox(u"Kelvane box test", u"The text of the box");
  EXPECT_EQ(answer.get(), 0);
  EXPECT_EQ(platform::ShownMessageBoxes().size(), 1u);
}

}  // namespace
