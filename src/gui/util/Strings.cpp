#include "gui/util/Strings.h"

#include "platform/TextConversion.h"

namespace gs {

UnicodeString ToWide(std::string_view ansi) { return platform::Utf8ToUtf16(ansi); }

}  // namespace gs
