/*
 * Resolves a ProgID to the full path of its server library. A string value under the ProgID's key
 * in HKEY_LOCAL_MACHINE takes priority, and the built-in table is the fallback. Either way the
 * result is a file name joined to the program folder, or an empty path with a reason.
 */
#include "platform/AutomationRegistration.h"

#include <array>
#include <utility>

#include "platform/ProgramFolder.h"
#include "core/support/TextConversion.h"

namespace platform {
namespace {

// One entry per ProgID the program ships a server for; any registry entry for that ProgID
// overrides it.
constexpr std::array<std::pair<std::u16string_view, std::string_view>, 1> kDefaultRegistrations{{
    {u"NorvikFanControlService.FanControlManager", "libfancontrolservice.so"},
}};

// Rejects empty names, the two dot entries and anything containing either slash, any of which
// could point outside the program folder.
bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

}  // namespace

UnicodeString ServerKeyOf(const UnicodeString& progId) {
  return u"\\SOFTWARE\\Classes\\" + progId + u"\\Server";
}

ServerLocation FindServerLibrary(const UnicodeString& progId, TRegistry& registry) {
  std::string fileName;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  if (registry.OpenKeyReadOnly(ServerKeyOf(progId)) && registry.ValueExists(kServerLibraryValue)) {
    fileName = core::Utf16ToUtf8(registry.ReadString(kServerLibraryValue));
    registry.CloseKey();
    if (!IsPlainFileName(fileName))
      return {{},
              "registered library \"" + fileName + "\" is not a file name in the program folder"};
  } else {
    // Reached when the key fails to open or lacks the value; CloseKey runs here too before the
    // table is searched.
    registry.CloseKey();
    for (const auto& [id, library] : kDefaultRegistrations)
      if (id == progId) fileName = library;
    if (fileName.empty()) return {{}, "class not registered"};
  }
  return {std::filesystem::path(ProgramFolder()) / fileName, {}};
}

}  // namespace platform
