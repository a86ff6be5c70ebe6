// Message boxes: a small modal window with the text and an OK button on X11; on the headless
// back-end they never block and go to stderr. Every box shown is recorded for tests and the
// scenario player.
#pragma once

#include <string_view>
#include <vector>

#include "platform/Types.h"

namespace platform {

struct MessageBoxRecord {
  UnicodeString Caption;
  UnicodeString Text;
  friend bool operator==(const MessageBoxRecord&, const MessageBoxRecord&) = default;
};

// Shows the box and returns when the user closed it (OK, Enter, Escape, the window's close).
// Main thread only.
void ShowMessageBox(const UnicodeString& caption, const UnicodeString& text);
// UTF-8 overload for the 8-bit texts of the program.
void ShowMessageBox(std::string_view caption, std::string_view text);

// Every box shown so far, oldest first.
std::vector<MessageBoxRecord> ShownMessageBoxes();
void ClearShownMessageBoxes();

}  // namespace platform
