/*
 * Scans the group given by the id's top byte, so id 0x06070001 searches group 6. Each item's
 * method is called into one reused buffer, and its first argument is compared with the id.
 */
#include "hw/FindBiosItem.h"

#include <cstddef>
#include <memory>

#include "hw/ArgumentReader.h"
#include "hw/GroupInfoTraverser.h"

bool FindBiosItem(std::uint32_t id) {
  const AcpiFunctions& acpi = Acpi();
  GroupInfoTraverser traverser;
  if (!traverser.Open(static_cast<int>(id >> 24)) || acpi.AcpiCallMethod == nullptr) return false;
  auto description = std::make_unique<std::byte[]>(kAcpiBufferSize);
  for (; !traverser.IsDone(); traverser.Next()) {
    const void* method = traverser.CurrentMethod();
    std::uint32_t size = kAcpiBufferSize;
    // An item whose method is missing or whose call fails is skipped, and the scan goes on.
    if (method == nullptr || acpi.AcpiCallMethod(method, description.get(), &size) == 0) continue;
    const ArgumentReader arguments(acpi, description.get(), kAcpiBufferSize);
    // The id is converted to int32 before the compare, because the description's first argument is
    // read as a signed integer.
    if (arguments.Int() == static_cast<std::int32_t>(id)) return true;
  }
  return false;
}
