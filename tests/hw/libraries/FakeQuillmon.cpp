// A hardware monitor with one sensor of each kind, found through the registry in tests.
#include <cstdint>
#include <cstring>

struct Record {
  std::int32_t fields[9];
  char name[32];
};

extern "C" __attribute__((visibility("default"))) std::int32_t HM_GetData(std::int32_t kind,
                                                                          Record* table) {
  if (table != nullptr) {
    std::memset(table, 0, sizeof *table);
    table->fields[1] = kind * 100;
    std::strcpy(table->name, kind == 3 ? "CPU" : kind == 4 ? "CPU_FAN" : "VCORE");
  }
  return 1;
}

extern "C" __attribute__((visibility("default"))) std::int32_t HM_SetData(std::int32_t, Record*) {
  return 1;
}

extern "C" __attribute__((visibility("default"))) std::int32_t HM_SetDefault() { return 0; }
