/*
 * Wide text from UTF-8 through the core library's converter.
 */
#include "gui/util/Strings.h"

#include "core/support/TextConversion.h"

namespace gs {

UnicodeString ToWide(std::string_view ansi) { return core::Utf8ToUtf16(ansi); }

}  // namespace gs
