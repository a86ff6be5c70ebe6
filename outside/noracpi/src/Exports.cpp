// The C interface. The store is loaded by AcpiInit or on first use, and every call is
// serialised by one lock.

#include "ArgumentList.h"
#include "Firmware.h"
#include "noracpi/noracpi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

namespace noracpi {
namespace {

// attempted stays true after a failed load, so later calls do not retry and the stderr message
// appears once per load; only AcpiInit reloads.
struct Library {
  std::mutex lock;
  bool attempted = false;
  std::optional<Firmware> firmware;  // empty while no valid store is loaded
};

// A function-local static is built once, and C++ makes its first initialisation thread-safe.
Library& TheLibrary() {
  static Library library;
  return library;
}

// Caller holds the lock.
void Load(Library& library) {
  library.attempted = true;
  // Clearing first means a failed reload leaves no items, not the old ones.
  library.firmware.reset();
  const char* storeFile = std::getenv("NORACPI_STORE");
  // An unset and an empty variable both mean there is no store.
  if (storeFile == nullptr || *storeFile == '\0') {
    std::fprintf(stderr, "noracpi: NORACPI_STORE is not set, so there are no firmware items\n");
    return;
  }
  auto firmware = Firmware::Load(storeFile);
  if (!firmware) {
    std::fprintf(stderr, "noracpi: %s; no firmware items until it is fixed\n",
                 firmware.Error().c_str());
    return;
  }
  library.firmware.emplace(std::move(firmware.Value()));
}

// Runs use on the loaded firmware under the lock; 0 when there is none.
template <typename Use>
std::int32_t WithFirmware(Use use) {
  Library& library = TheLibrary();
  std::lock_guard guard(library.lock);
  // Whichever entry point comes first triggers the one load attempt.
  if (!library.attempted) Load(library);
  if (!library.firmware) return 0;
  // use is not called when no firmware is loaded; its bool result becomes the 1 or 0 of the C
  // interface.
  return use(*library.firmware) ? 1 : 0;
}

}  // namespace
}  // namespace noracpi

using namespace noracpi;

extern "C" int32_t AcpiInit(void) {
  Library& library = TheLibrary();
  std::lock_guard guard(library.lock);
  // Always reloads from the file, so session-only changes made before are lost.
  Load(library);
  return library.firmware ? 1 : 0;
}

extern "C" int32_t AcpiGGrp(int32_t group, void* buffer, int32_t* size) {
  // The group occupies bits 24-31 of an id, so only 0 to 255 can name one.
  if (group < 0 || group > 255) return 0;
  return WithFirmware([&](const Firmware& firmware) {
    return firmware.WriteGroupList(static_cast<std::uint32_t>(group), buffer, size);
  });
}

extern "C" int32_t AcpiCallMethod(const void* method, void* buffer, int32_t* size) {
  if (method == nullptr) return 0;
  std::uint32_t id;
  // memcpy reads the id from a group list entry without needing alignment.
  std::memcpy(&id, method, sizeof id);
  return WithFirmware(
      [&](const Firmware& firmware) { return firmware.WriteItemDescription(id, buffer, size); });
}

extern "C" int32_t AcpiGetItemBuffer(uint32_t id, void* buffer, int32_t* size) {
  return WithFirmware(
      [&](const Firmware& firmware) { return firmware.WriteItemDescription(id, buffer, size); });
}

// The walkers take no lock and need no store; they work on any buffer, and a null pointer gives 0
// or null.
extern "C" int32_t AcpiGetArgCount(const void* buffer) {
  return buffer ? ArgumentCount(buffer) : 0;
}
extern "C" void* AcpiFirstArg(const void* buffer) {
  return buffer ? const_cast<void*>(FirstArgument(buffer)) : nullptr;
}
extern "C" void* AcpiNextArg(const void* argument) {
  return argument ? const_cast<void*>(NextArgument(argument)) : nullptr;
}
extern "C" void* AcpiGetArgData(const void* argument) {
  return argument ? const_cast<void*>(ArgumentData(argument)) : nullptr;
}
extern "C" int32_t AcpiGetArgType(const void* argument) {
  return argument ? ArgumentType(argument) : 0;
}

extern "C" int32_t AcpiGetItem(uint32_t id, int32_t* value) {
  if (value == nullptr) return 0;
  return WithFirmware([&](const Firmware& firmware) {
    const FirmwareItem* item = firmware.FindItem(id);
    // *value is written only when the item exists.
    if (item != nullptr) *value = item->value;
    return item != nullptr;
  });
}

extern "C" int32_t AcpiGetItemEx(uint32_t id, int32_t* value, int32_t* defaultValue) {
  if (value == nullptr || defaultValue == nullptr) return 0;
  return WithFirmware([&](const Firmware& firmware) {
    const FirmwareItem* item = firmware.FindItem(id);
    if (item == nullptr) return false;
    *value = item->value;
    *defaultValue = item->defaultValue;
    return true;
  });
}

extern "C" int32_t AcpiSetItem(uint32_t id, int32_t value, int32_t flags) {
  // Any flag bit other than NORACPI_SET_PERSIST is refused before the lock is taken.
  if ((flags & ~NORACPI_SET_PERSIST) != 0) return 0;
  Persistence persistence =
      (flags & NORACPI_SET_PERSIST) ? Persistence::SaveToStore : Persistence::SessionOnly;
  return WithFirmware([&](Firmware& firmware) {
    core::Status set = firmware.SetValue(id, value, persistence);
    // Unlike load faults, a failed set is reported on stderr every time it happens.
    if (!set)
      std::fprintf(stderr, "noracpi: cannot set item 0x%08x to %d: %s\n", id, value,
                   set.Error().c_str());
    return static_cast<bool>(set);
  });
}

extern "C" int32_t AcpiMbif(void* buffer, int32_t* size) {
  return WithFirmware(
      [&](const Firmware& firmware) { return firmware.WriteInformation(buffer, size); });
}
