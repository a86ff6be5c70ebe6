// The text clipboard of the text fields. It lives in this process: the window back-ends offer no
// selection transfer, so text copied in another program cannot be pasted here (nor the reverse).
#pragma once

#include "platform/Types.h"

namespace platform {

class Clipboard {
 public:
  static Clipboard& Instance();
  const UnicodeString& Text() const { return text_; }
  void SetText(const UnicodeString& text) { text_ = text; }

 private:
  UnicodeString text_;
};

}  // namespace platform
