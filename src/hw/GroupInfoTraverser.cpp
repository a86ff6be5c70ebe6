/*
 * Walks one firmware group's entries. Open has AcpiGGrp fill a buffer that is allocated once and
 * kept, then lays an ArgumentReader over it. Next and CurrentMethod forward to that reader, and
 * Close frees both the reader and the buffer.
 */
#include "hw/GroupInfoTraverser.h"

#include "system/Assertion.h"

bool GroupInfoTraverser::Open(int group) {
  KELVANE_ASSERT(!IsOpen(), "src\\norvik\\BiosInterface");
  if (!buffer_) buffer_ = std::make_unique<std::byte[]>(kAcpiBufferSize);
  entries_.reset();
  const AcpiFunctions& acpi = Acpi();
  std::uint32_t size = kAcpiBufferSize;
  if (acpi.AcpiGGrp == nullptr || acpi.AcpiGGrp(group, buffer_.get(), &size) == 0) return false;
  entries_.emplace(acpi, buffer_.get(), kAcpiBufferSize);
  return true;
}

void GroupInfoTraverser::Next() {
  if (entries_) entries_->Next();
}

const void* GroupInfoTraverser::CurrentMethod() const {
  return entries_ ? entries_->Data() : nullptr;
}

void GroupInfoTraverser::Close() {
  entries_.reset();
  buffer_.reset();
}
