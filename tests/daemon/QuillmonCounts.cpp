// Loads the hardware monitor library as the program does and prints how many sensors of each
// kind it gives, and the first temperature's name: "2:<n> 3:<n> 4:<n> <name>".
#include "quillmon/quillmon.h"

#include <cstdio>
#include <dlfcn.h>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  void* library = dlopen(argv[1], RTLD_NOW);
  if (library == nullptr) return 3;
  auto getData = reinterpret_cast<decltype(&HM_GetData)>(dlsym(library, "HM_GetData"));
  if (getData == nullptr) return 4;
  int counts[3] = {getData(2, nullptr), getData(3, nullptr), getData(4, nullptr)};
  std::vector<QuillmonProbeRecord> temperatures(static_cast<std::size_t>(counts[1]) + 1);
  getData(3, temperatures.data());
  std::printf("2:%d 3:%d 4:%d %s\n", counts[0], counts[1], counts[2],
              counts[1] > 0 ? temperatures[0].name : "-");
  return 0;
}
