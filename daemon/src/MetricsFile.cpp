/*
 * Replaces the metrics file atomically on each call and logs only the switches between failing and
 * working, which are tracked in failing_.
 */
#include "MetricsFile.h"

#include "core/support/AtomicFile.h"
#include "Log.h"

namespace kelvaned {

bool MetricsFile::Write(const std::string& text) {
  // Without a path, nothing is tried and the answer is false.
  if (!Enabled()) return false;
  const core::Status written = core::WriteFileAtomically(path_, text, core::PublishedFile{});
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
