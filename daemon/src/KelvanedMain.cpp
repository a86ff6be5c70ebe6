// kelvaned: the fan control daemon.
#include "DaemonProcess.h"

int main(int argc, char** argv) {
  return kelvaned::RunDaemon(std::vector<std::string>(argv + 1, argv + argc));
}
