// The model store reader on arbitrary files: malformed XML must end in EXmlParseError, anything
// well-formed must read without harm.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "system/StrToInt.h"
#include "system/XMLParse.h"

namespace {

const char16_t* const kElements[] = {u"ModelName", u"Sensor", u"FanPos", u"FanControl", u"MB_Map"};
// Besides real names, an empty and a one-letter board name exercise selection when nothing or
// everything might match.
const char16_t* const kBoards[] = {u"VANTARA VKA R2.0", u"VANTARA VKB", u"", u"X"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The in-memory file gives the reader a real path through /proc without touching the disk.
  const int fd = memfd_create("model-store", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  XMLParse reader;
  try {
    // Only EXmlParseError is caught, so any other exception escapes and the fuzzer reports it.
    reader.Open(UnicodeString(path.begin(), path.end()), u"ModelStore");
  } catch (const EXmlParseError&) {
    close(fd);
    return 0;
  }
  for (const char16_t* board : kBoards) {
    reader.SelectModel({u"Model"}, board);
    for (const char16_t* element : kElements) {
      // The converted numbers are discarded; the run only checks that reading and converting each
      // value does no harm.
      TryStrToInt(std::u16string_view(reader.GetValue(element)));
      for (const UnicodeString& value : reader.GetAttributes(element))
        TryStrToInt(std::u16string_view(value));
    }
  }
  // A new descriptor is made for every input, so it is closed here to keep runs from exhausting
  // descriptors.
  close(fd);
  return 0;
}
