/*
 * Names the files opened inside the watched folders, from the kernel's inotify open events. The
 * constructor makes one non-blocking descriptor and one watch per folder, throwing if either
 * fails. Opened drains every queued event and maps each back to its folder, and the destructor
 * closes the descriptor.
 */
#include "OpenWatch.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/inotify.h>
#include <unistd.h>

namespace kelvaned::testing {

OpenWatch::OpenWatch(const std::vector<std::filesystem::path>& folders) {
  // Non-blocking, so the read in Opened fails once the queue is empty instead of waiting.
  descriptor_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (descriptor_ < 0) throw std::runtime_error(std::string("inotify: ") + std::strerror(errno));
  for (const std::filesystem::path& folder : folders) {
    const int watch = inotify_add_watch(descriptor_, folder.c_str(), IN_OPEN);
    if (watch < 0) throw std::runtime_error("watching " + folder.string());
    watches_.push_back({watch, folder});
  }
}

OpenWatch::~OpenWatch() { ::close(descriptor_); }

std::vector<std::string> OpenWatch::Opened() {
  std::vector<std::string> opened;
  alignas(inotify_event) char buffer[16384];
  ssize_t size = 0;
  while ((size = ::read(descriptor_, buffer, sizeof buffer)) > 0) {
    for (ssize_t at = 0; at < size;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Only events with a name count; an event on the watched folder itself has none.
      for (const auto& [watch, folder] : watches_)
        if (watch == event->wd && event->len > 0)
          opened.push_back((folder.filename() / event->name).string());
      // Each record is the fixed header followed by len bytes of padded name.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return opened;
}

}  // namespace kelvaned::testing
