// Binding of the firmware item library (libnoracpi.so in the program folder).
#pragma once

#include <cstdint>

// Every buffer we hand the library holds this many bytes.
constexpr std::uint32_t kAcpiBufferSize = 4096;

// The entry points, in the order they are looked up. Null until the library is bound.
struct AcpiFunctions {
  std::int32_t (*AcpiInit)() = nullptr;
  // Bit 0 of the result is set on success; *value receives the item's current value.
  std::int32_t (*AcpiGetItem)(std::uint32_t id, std::int32_t* value) = nullptr;
  void* AcpiGetItemEx = nullptr;      // bound, never called
  void* AcpiGetItemBuffer = nullptr;  // bound, never called
  std::int32_t (*AcpiSetItem)(std::uint32_t id, std::int32_t value, std::int32_t flag) = nullptr;
  void* AcpiMbif = nullptr;  // bound, never called
  // Nonzero on success; *size is the buffer size going in and the used size coming out.
  std::int32_t (*AcpiGGrp)(std::int32_t group, void* buffer, std::uint32_t* size) = nullptr;
  std::int32_t (*AcpiCallMethod)(const void* method, void* buffer, std::uint32_t* size) = nullptr;
  const void* (*AcpiFirstArg)(const void* buffer) = nullptr;
  std::int32_t (*AcpiGetArgCount)(const void* buffer) = nullptr;
  const void* (*AcpiNextArg)(const void* argument) = nullptr;
  void* AcpiGetArgType = nullptr;  // bound, never called
  // The argument's data (a 32-bit int or NUL-terminated text) inside the buffer.
  const void* (*AcpiGetArgData)(const void* argument) = nullptr;
};

// The process-wide binding; all null while the library is not loaded.
const AcpiFunctions& Acpi();

// Installs a complete function table in place of the library (tests and fuzzing).
void InstallAcpiFunctions(const AcpiFunctions& functions);

// Loads the library from the program folder and binds every entry point. On failure shows
// "Can not load noracpi.dll" and binds nothing.
bool LoadAcpiLibrary();

// Loads the library when it is not bound yet, then calls AcpiInit.
void InitAcpi();
