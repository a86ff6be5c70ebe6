// Kelvane's entry point.
#include "app/Program.h"
#include "platform/HeapOnHugePages.h"

int main() {
  // The first frame needs about 12 MB of heap; the rest leaves room for the other scene and
  // the dialogs.
  platform::PutHeapOnHugePages(std::size_t{24} << 20);
  return RunKelvane();
}
