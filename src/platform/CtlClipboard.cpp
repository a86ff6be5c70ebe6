/*
 * Hands out the single process-wide clipboard, created on first use.
 */
#include "platform/CtlClipboard.h"

namespace platform {

Clipboard& Clipboard::Instance() {
  static Clipboard clipboard;
  return clipboard;
}

}  // namespace platform
