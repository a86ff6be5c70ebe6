// Firmware item descriptions: arbitrary argument lists (counts past the buffer, texts without
// terminators, any option counts) decoded as each kind of item.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FakeAcpi.h"
#include "hw/BiosBooleanItem.h"
#include "hw/BiosNumberItem.h"
#include "hw/BiosStringItem.h"
#include "platform/MessageBox.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("KELVANE_HEADLESS", "1", 1);
  InstallAcpiFunctions(fake_acpi::Functions());
  return 0;
}

template <class Item>
static void Exercise(const std::vector<std::byte>& buffer, std::uint32_t size) {
  Item item;
  item.Init(buffer.data(), size);
  item.Name();
  item.CurrentIndex();
  item.TestFlags();
  const int count = item.Count();
  for (int i = 0; i < count && i < 16; ++i) item.IndexToString(i);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::byte> buffer(kAcpiBufferSize);
  std::memcpy(buffer.data(), data, std::min<std::size_t>(size, kAcpiBufferSize));
  const auto reported = static_cast<std::uint32_t>(size);  // may claim more than the buffer holds
  Exercise<BiosNumberItemA>(buffer, reported);
  Exercise<BiosStringItemA>(buffer, reported);
  Exercise<BiosBooleanItemA>(buffer, reported);
  platform::ClearShownMessageBoxes();
  return 0;
}
