/*
 * Keeps one process-wide table of entry points into the firmware item library. LoadAcpiLibrary
 * fills it from the shared library in the program folder, and InstallAcpiFunctions fills it from a
 * table the caller builds. Acpi hands the table out read-only, and InitAcpi loads it on demand
 * before running AcpiInit. Loading resolves into a local table and copies it in only when every
 * symbol was found, so a failed load leaves the shared table unchanged.
 */
#include "hw/AcpiLibrary.h"

#include <filesystem>
#include <memory>

#include "platform/DynamicLibrary.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"

namespace {

AcpiFunctions& Bound() {
  // Allocated on first call and never deleted, so references returned by Acpi stay valid until the
  // process ends.
  static AcpiFunctions* functions = new AcpiFunctions();
  return *functions;
}

// Looks up each entry point in order; false at the first one missing.
template <class F>
bool Resolve(platform::DynamicLibrary& library, const char* name, F& target) {
  // Resolve fails exactly when Symbol yields null for the name.
  target = reinterpret_cast<F>(library.Symbol(name));
  return target != nullptr;
}

bool ResolveAll(platform::DynamicLibrary& library, AcpiFunctions& f) {
  // The && chain stops at the first name that fails, which leaves the later fields of f null; the
  // caller then discards f.
  return Resolve(library, "AcpiInit", f.AcpiInit) &&
         Resolve(library, "AcpiGetItem", f.AcpiGetItem) &&
         Resolve(library, "AcpiGetItemEx", f.AcpiGetItemEx) &&
         Resolve(library, "AcpiGetItemBuffer", f.AcpiGetItemBuffer) &&
         Resolve(library, "AcpiSetItem", f.AcpiSetItem) &&
         Resolve(library, "AcpiMbif", f.AcpiMbif) && Resolve(library, "AcpiGGrp", f.AcpiGGrp) &&
         Resolve(library, "AcpiCallMethod", f.AcpiCallMethod) &&
         Resolve(library, "AcpiFirstArg", f.AcpiFirstArg) &&
         Resolve(library, "AcpiGetArgCount", f.AcpiGetArgCount) &&
         Resolve(library, "AcpiNextArg", f.AcpiNextArg) &&
         Resolve(library, "AcpiGetArgType", f.AcpiGetArgType) &&
         Resolve(library, "AcpiGetArgData", f.AcpiGetArgData);
}

}  // namespace

const AcpiFunctions& Acpi() { return Bound(); }

void InstallAcpiFunctions(const AcpiFunctions& functions) { Bound() = functions; }

bool LoadAcpiLibrary() {
  platform::DynamicLibrary library(std::filesystem::path(platform::ProgramFolder()) /
                                   "libnoracpi.so");
  AcpiFunctions functions;
  // A library that does not open and a missing symbol both end here, without touching the shared
  // table.
  if (!library.IsLoaded() || !ResolveAll(library, functions)) {
    platform::ShowMessageBox(std::string_view(""), std::string_view("Can not load noracpi.dll"));
    return false;
  }
  Bound() = functions;
  // Bound once, kept for the life of the process.
  library.KeepLoaded();
  return true;
}

void InitAcpi() {
  // AcpiInit serves as the sign that a table is bound; if the load fails it stays null and the
  // second check skips the call.
  if (Acpi().AcpiInit == nullptr) LoadAcpiLibrary();
  if (Acpi().AcpiInit != nullptr) Acpi().AcpiInit();
}
