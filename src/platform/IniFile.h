// The class library's INI-file reader: every read goes to the file afresh, as the desktop API's
// profile functions do, so a file changed on disk is seen at once.
#pragma once

#include "platform/Types.h"

namespace platform {

class TIniFile {
 public:
  // `fileName` may use backslashes and any letter case; a missing file reads as empty.
  explicit TIniFile(const UnicodeString& fileName);

  const UnicodeString& FileName() const { return fileName_; }

  // The value of section/ident, or `defaultValue` when the file, section or key is missing.
  UnicodeString ReadString(const UnicodeString& section, const UnicodeString& ident,
                           const UnicodeString& defaultValue) const;
  bool SectionExists(const UnicodeString& section) const;
  bool ValueExists(const UnicodeString& section, const UnicodeString& ident) const;

 private:
  UnicodeString fileName_;
};

}  // namespace platform
