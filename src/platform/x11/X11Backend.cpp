#include "platform/x11/X11Backend.h"

#include "platform/Clipboard.h"
#include "platform/EventLoop.h"
#include "platform/TForm.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11Window.h"

namespace platform {

namespace {

class X11Backend : public WindowBackend {
 public:
  explicit X11Backend(std::unique_ptr<X11Display> display)
      : display_(std::move(display)), clipboard_(std::make_unique<X11Clipboard>(*display_)) {
    X11Display* d = display_.get();
    // Made before this back-end is complete, the process clipboard outlives it.
    Clipboard::Instance().SetSystem(clipboard_.get());
    // Xlib reads ahead into its own queue, which poll cannot see; the loop asks before waiting.
    EventLoop::Main().WatchFd(
        ConnectionNumber(d->Get()), [d] { d->DispatchEvents(); },
        [d] { return d->FlushAndCheckQueued(); });
  }

  ~X11Backend() override { Clipboard::Instance().SetSystem(nullptr); }

  std::unique_ptr<NativeWindow> CreateWindow(TForm& form, FormEvents& events) override {
    return std::make_unique<X11Window>(*display_, events, form.BoundsRect());
  }

  TPoint ScreenSize() const override {
    return {DisplayWidth(display_->Get(), display_->Screen()),
            DisplayHeight(display_->Get(), display_->Screen())};
  }

 private:
  std::unique_ptr<X11Display> display_;
  std::unique_ptr<X11Clipboard> clipboard_;
};

}  // namespace

std::unique_ptr<WindowBackend> MakeX11Backend() {
  auto display = X11Display::Open();
  if (!display) return nullptr;
  return std::make_unique<X11Backend>(std::move(display));
}

}  // namespace platform
