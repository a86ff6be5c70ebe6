// Where the server library of a ProgID lives. The registry store names it under
//   HKEY_LOCAL_MACHINE "\SOFTWARE\Classes\<ProgID>\Server", string value "Library"
// holding a library file name in the program folder (e.g. "libfancontrolservice.so"). ProgIDs
// the program ships a server for have a default registration, used when the store has no
// entry, so a fresh install works without setup.
#pragma once

#include <filesystem>
#include <string>

#include "platform/Registry.h"
#include "platform/Types.h"

namespace platform {

// The registry key of a ProgID's server, without the root.
UnicodeString ServerKeyOf(const UnicodeString& progId);
constexpr char16_t kServerLibraryValue[] = u"Library";

struct ServerLocation {
  std::filesystem::path library;  // empty when the ProgID is not registered
  std::string problem;            // why there is none, in words for a message
};

// Only a plain file name is accepted, so a changed registry cannot load code from elsewhere.
ServerLocation FindServerLibrary(const UnicodeString& progId, TRegistry& registry);

}  // namespace platform
