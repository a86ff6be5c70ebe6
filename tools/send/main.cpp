// kelvane-send MESSAGE WPARAM [LPARAM]: hands a window message to the running Kelvane, as another
// program of the same user would (tests use it for the close, minimise and suspend messages).
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/WindowMessages.h"
#include "platform/SingleInstance.h"

namespace {

bool ParseNumber(const char* text, long long& out) {
  char* end = nullptr;
  out = std::strtoll(text, &end, 0);
  return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  long long message = 0, wParam = 0, lParam = 0;
  if (argc < 3 || argc > 4 || !ParseNumber(argv[1], message) || !ParseNumber(argv[2], wParam) ||
      (argc == 4 && !ParseNumber(argv[3], lParam)) || message < 0) {
    std::cerr << "usage: kelvane-send MESSAGE WPARAM [LPARAM]   (numbers, 0x for hexadecimal)\n";
    return 2;
  }
  const platform::SingleInstance instance(kInstanceLockName);
  const platform::InstanceMessage sent{static_cast<unsigned>(message),
                                       static_cast<std::uintptr_t>(wParam),
                                       static_cast<std::intptr_t>(lParam)};
  if (!instance.SendToRunning(sent)) {
    std::cerr << "kelvane-send: no running Kelvane answered\n";
    return 1;
  }
  return 0;
}
