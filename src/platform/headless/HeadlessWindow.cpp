/*
 * Holds a headless window's bounds, visibility and last shown frame in memory, and keeps the
 * window registered on the HeadlessDesktop for its whole life so the desktop can route input to
 * it. Show and BringToFront raise it and make it active. Present sizes it to the frame and keeps
 * the rendered copy that TakesInputAt reads. MoveTo, called by the desktop during a drag, reports
 * the move through FormEvents.
 */
#include "platform/headless/HeadlessWindow.h"

#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/HeadlessDesktop.h"

namespace platform {

HeadlessWindow::HeadlessWindow(TForm& form, FormEvents& events) : form_(form), events_(events) {
  HeadlessDesktop::Instance().Register(this);
}

HeadlessWindow::~HeadlessWindow() { HeadlessDesktop::Instance().Unregister(this); }

void HeadlessWindow::Show() {
  visible_ = true;
  HeadlessDesktop::Instance().Raise(this);
}

void HeadlessWindow::Hide() { visible_ = false; }

void HeadlessWindow::Present(const TBitmap& frame, const FramePresentation& how,
                             std::span<const TRect> changed) {
  // The window takes the frame's size and keeps its top-left corner.
  bounds_.Right = bounds_.Left + frame.Width();
  bounds_.Bottom = bounds_.Top + frame.Height();
  RenderPresentedFrame(frame, how, frame_, changed);
}

void HeadlessWindow::BeginDrag() { HeadlessDesktop::Instance().BeginDrag(this); }

void HeadlessWindow::BringToFront() {
  minimized_ = false;
  HeadlessDesktop::Instance().Raise(this);
}

void HeadlessWindow::MoveTo(int left, int top) {
  bounds_ = ::Bounds(left, top, bounds_.Width(), bounds_.Height());
  events_.Moved(left, top);
}

bool HeadlessWindow::TakesInputAt(TPoint screenPoint) const {
  if (!Viewable() || !bounds_.Contains(screenPoint)) return false;
  if (frame_.Empty()) return true;
  const int x = screenPoint.X - bounds_.Left;
  const int y = screenPoint.Y - bounds_.Top;
  // SetBounds can change bounds_ without a new frame, so a point inside the bounds can lie past
  // the frame.
  if (x >= frame_.Width() || y >= frame_.Height()) return false;
  // Byte x * 4 + 3 is pixel x's alpha in the pf32bit frame. At 0 the press falls through to a
  // window below.
  return frame_.ScanLine(y)[x * 4 + 3] != 0;
}

namespace {

class HeadlessBackend : public WindowBackend {
 public:
  std::unique_ptr<NativeWindow> CreateWindow(TForm& form, FormEvents& events) override {
    return std::make_unique<HeadlessWindow>(form, events);
  }
  TPoint ScreenSize() const override { return HeadlessDesktop::Instance().ScreenSize(); }
};

}  // namespace

std::unique_ptr<WindowBackend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace platform
