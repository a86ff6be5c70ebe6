#include "platform/IniFile.h"

#include "platform/PathResolver.h"
#include "platform/PrivateProfile.h"
#include "platform/TextConversion.h"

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
  const std::string* value = document.Find(Utf16ToUtf8(section), Utf16ToUtf8(ident));
  return value != nullptr ? Utf8ToUtf16(*value) : defaultValue;
}

bool TIniFile::SectionExists(const UnicodeString& section) const {
  return LoadDocument(fileName_).HasSection(Utf16ToUtf8(section));
}

bool TIniFile::ValueExists(const UnicodeString& section, const UnicodeString& ident) const {
  return LoadDocument(fileName_).Find(Utf16ToUtf8(section), Utf16ToUtf8(ident)) != nullptr;
}

}  // namespace platform
