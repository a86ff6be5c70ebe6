/*
 * Checks what a user sends to place a fan on the board picture. A header name is trimmed, then
 * refused when it is not UTF-8, holds a control character or is too long. A placement takes its
 * role from the request, else the header's name, else the current role; an empty header means no
 * placement.
 */
#include "Placement.h"

#include "core/support/TextConversion.h"

namespace kelvaned {
namespace {

constexpr std::string_view kBlanks = " \t";

// Code points, counting each byte that does not continue a sequence.
std::size_t Characters(std::string_view text) {
  std::size_t count = 0;
  // Continuation bytes match 10xxxxxx; counting the others counts code points, so the two bytes of
  // "é" count once.
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

// Text counts as UTF-8 when converting it to UTF-16 and back gives the same bytes.
bool IsUtf8(std::string_view text) { return core::Utf16ToUtf8(core::Utf8ToUtf16(text)) == text; }

// C0, DEL, and the C1 controls (U+0080..U+009F, encoded as C2 80..C2 9F).
bool HasControlCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // In a header name this runs after the UTF-8 check, so a 0xC2 followed by a byte below 0xA0
    // can only be a C1 control.
    if (byte < 0x20 || byte == 0x7F) return true;
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)
      return true;
  }
  return false;
}

const char* const kRoleWords = "cpu, chassis, pump or other";

}  // namespace

core::Expected<std::string> CheckedHeaderName(std::string_view header) {
  const std::size_t first = header.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return core::Failure{"the header name is blank"};
  // A non-blank exists once first is found, so find_last_not_of cannot be npos here; "  CPU_FAN "
  // becomes "CPU_FAN".
  header = header.substr(first, header.find_last_not_of(kBlanks) - first + 1);
  if (!IsUtf8(header)) return core::Failure{"the header name is not UTF-8 text"};
  if (HasControlCharacter(header))
    return core::Failure{"the header name holds a control character"};
  if (Characters(header) > kLongestHeaderName)
    return core::Failure{"the header name is longer than " + std::to_string(kLongestHeaderName) +
                         " characters"};
  return std::string(header);
}

core::Expected<std::optional<Placement>> CheckedPlacement(std::string_view header,
                                                          std::string_view role,
                                                          sensorroles::FanRole currentRole) {
  const std::optional<sensorroles::FanRole> named = sensorroles::ParseFanRole(role);
  // The role is checked before the header, so a bad role word is refused even when the header is
  // empty.
  if (!role.empty() && !named) return core::Failure{std::string("the role must be ") + kRoleWords};
  if (header.empty()) return std::optional<Placement>();
  core::Expected<std::string> name = CheckedHeaderName(header);
  if (!name) return core::Failure{name.Error()};
  Placement placement{name.Value(), currentRole};
  if (named)
    placement.role = *named;
  else if (std::optional<sensorroles::FanRole> said = sensorroles::FanRoleOfHeader(name.Value()))
    placement.role = *said;
  return std::optional<Placement>(std::move(placement));
}

}  // namespace kelvaned
