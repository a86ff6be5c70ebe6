// A board query library that reports a fixed product name, or fills the whole buffer when
// FAKE_BOARDQUERY_FILL is set.
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" __attribute__((visibility("default"))) std::int32_t GetModel(char* buffer) {
  if (std::getenv("FAKE_BOARDQUERY_FILL") != nullptr) {
    std::memset(buffer, 'Z', 512);
    return 0;
  }
  std::strcpy(buffer, "VANTARA VKA R2.0");
  return 0;
}
