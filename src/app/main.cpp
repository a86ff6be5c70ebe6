// Kelvane's entry point.
#include "app/Program.h"
#include "platform/HeapOnHugePages.h"

int main() {
  platform::PutHeapOnHugePages(std::size_t{24} << 20);
  return RunKelvane();
}
