#include "MetricsFile.h"

#include "AtomicFile.h"
#include "Log.h"

namespace kelvaned {

bool MetricsFile::Write(const std::string& text) {
  if (!Enabled()) return false;
  const outside::Status written =
      outside::WriteFileAtomically(path_, text, outside::PublishedFile{});
  if (!written) {
    if (!failing_) Log("cannot write the metrics (trying again each tick): " + written.Error());
    failing_ = true;
    return false;
  }
  if (failing_) Log("writing the metrics to " + path_.string() + " again");
  failing_ = false;
  return true;
}

}  // namespace kelvaned
