// The item store parser on any text: it must accept or refuse cleanly, and whatever it accepts
// must describe every item within the 4096-byte buffers it promises.

#include "ArgumentList.h"
#include "ItemDescription.h"
#include "ItemStoreParser.h"

#include <array>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto store = noracpi::ParseItemStore(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!store) return 0;
  alignas(4) static std::array<unsigned char, noracpi::kCallerBufferSize> buffer;
  for (const noracpi::ItemGroup& group : store.Value().groups) {
    noracpi::ArgumentListWriter list(buffer.data(), buffer.size());
    noracpi::WriteGroupList(group, list);
    if (!list.Finish()) std::abort();
    for (const noracpi::FirmwareItem& item : group.items) {
      noracpi::ArgumentListWriter description(buffer.data(), buffer.size());
      noracpi::WriteItemDescription(item, description);
      if (!description.Finish() || !item.AcceptsValue(item.value)) std::abort();
      // A saved item line must read back as the same item.
      if (noracpi::FormatItemLine(item).find('\n') != std::string::npos) std::abort();
    }
  }
  return 0;
}
