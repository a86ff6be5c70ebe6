/*
 * Keeps the last copied text locally and also hands it to any attached system clipboard. A paste
 * prefers that clipboard's answer and otherwise returns the local copy.
 */
#include "platform/Clipboard.h"

namespace platform {

Clipboard& Clipboard::Instance() {
  static Clipboard clipboard;
  return clipboard;
}

UnicodeString Clipboard::Text() const {
  if (system_ != nullptr) {
    if (std::optional<UnicodeString> shared = system_->ReadText()) return *std::move(shared);
  }
  return text_;
}

void Clipboard::SetText(const UnicodeString& text) {
  // Stored even with a system clipboard attached, as the fallback when it does not answer.
  text_ = text;
  if (system_ != nullptr) system_->OwnText(text);
}

SystemClipboard* Clipboard::SetSystem(SystemClipboard* system) {
  SystemClipboard* previous = system_;
  system_ = system;
  return previous;
}

}  // namespace platform
