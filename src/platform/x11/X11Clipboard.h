// The X CLIPBOARD selection as the text fields' shared clipboard. A hidden window of ours owns
// the selection after a copy and answers other programs' requests (TARGETS, UTF8_STRING, TEXT,
// STRING); a paste asks the owner for UTF8_STRING (STRING for old owners) and waits a bounded
// time for the answer, keeping every other event queued for the main loop.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/Clipboard.h"
#include "platform/x11/X11Display.h"

namespace platform {

class X11Clipboard : public SystemClipboard, public X11EventTarget {
 public:
  // How long a paste waits for another program's answer before it gives up.
  static constexpr int kAnswerTimeoutMs = 500;

  explicit X11Clipboard(X11Display& display);
  ~X11Clipboard() override;
  X11Clipboard(const X11Clipboard&) = delete;
  X11Clipboard& operator=(const X11Clipboard&) = delete;

  std::optional<UnicodeString> ReadText() override;
  void OwnText(const UnicodeString& text) override;
  // Requests for the text we own, and the news that another program took the clipboard.
  void Handle(const XEvent& event) override;

 private:
  enum class Outcome { Text, Refused, NoAnswer };
  // Asks the owner to convert the clipboard to `target` and reads the result into `text`.
  Outcome Convert(Atom target, std::string& text);
  // Waits for the owner's SelectionNotify until `deadline` (real time: the other program
  // runs on the real clock even when this one runs on virtual time).
  bool WaitForNotify(XEvent& notify, std::chrono::steady_clock::time_point deadline);
  void Reply(const XSelectionRequestEvent& request);

  X11Display& display_;
  Window window_ = 0;
  std::string owned_;  // UTF-8; valid while we own the clipboard
  bool owning_ = false;
};

}  // namespace platform
