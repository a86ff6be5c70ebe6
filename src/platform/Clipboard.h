// The text clipboard of the text fields. Where the window system offers a clipboard shared with
// other programs (the X CLIPBOARD selection), copying claims it and pasting reads it; the text
// last copied in this process stays as the answer when no other program owns the clipboard or
// its owner does not answer in time, and it is the whole clipboard when headless.
#pragma once

#include <optional>

#include "platform/Types.h"

namespace platform {

// The window system's shared clipboard, provided by a window back-end.
class SystemClipboard {
 public:
  virtual ~SystemClipboard() = default;
  // The text offered for a paste: a value when the owner answered (empty when it had no text to
  // give); nullopt when nobody owns the clipboard or the owner did not answer in time. Waits a
  // bounded time for another program.
  virtual std::optional<UnicodeString> ReadText() = 0;
  // Claims the clipboard for `text` and answers other programs' pastes with it until another
  // copy, here or elsewhere, takes the clipboard over.
  virtual void OwnText(const UnicodeString& text) = 0;
};

class Clipboard {
 public:
  // The process's clipboard; a window back-end with a shared clipboard attaches it.
  static Clipboard& Instance();

  explicit Clipboard(SystemClipboard* system = nullptr) : system_(system) {}
  Clipboard(const Clipboard&) = delete;
  Clipboard& operator=(const Clipboard&) = delete;

  // The shared clipboard's text when its owner answers, else the text last copied here.
  UnicodeString Text() const;
  void SetText(const UnicodeString& text);

  // Attaches the shared clipboard (null: this process only); returns the one attached before.
  SystemClipboard* SetSystem(SystemClipboard* system);

 private:
  SystemClipboard* system_;
  UnicodeString text_;
};

}  // namespace platform
