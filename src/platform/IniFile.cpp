/*
 * Reads INI values by loading the file anew on each call: the stored name is resolved to a real
 * path and parsed into a profile document, and the section and key are looked up in UTF-8, so
 * nothing is kept between reads.
 */
#include "platform/IniFile.h"

#include "platform/PathResolver.h"
#include "platform/PrivateProfile.h"
#include "core/support/TextConversion.h"

namespace platform {
namespace {

ProfileDocument LoadDocument(const UnicodeString& fileName) {
  return ProfileDocument::Load(ResolvePath(std::u16string_view(fileName)));
}

}  // namespace

TIniFile::TIniFile(const UnicodeString& fileName) : fileName_(fileName) {}

UnicodeString TIniFile::ReadString(const UnicodeString& section, const UnicodeString& ident,
                                   const UnicodeString& defaultValue) const {
  const ProfileDocument document = LoadDocument(fileName_);
  const std::string* value = document.Find(core::Utf16ToUtf8(section), core::Utf16ToUtf8(ident));
  // A key that is present but empty still beats the default; only a missing key gives it.
  return value != nullptr ? core::Utf8ToUtf16(*value) : defaultValue;
}

bool TIniFile::SectionExists(const UnicodeString& section) const {
  return LoadDocument(fileName_).HasSection(core::Utf16ToUtf8(section));
}

bool TIniFile::ValueExists(const UnicodeString& section, const UnicodeString& ident) const {
  return LoadDocument(fileName_).Find(core::Utf16ToUtf8(section), core::Utf16ToUtf8(ident)) !=
         nullptr;
}

}  // namespace platform
