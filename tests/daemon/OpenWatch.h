#pragma once
// Which files in some folders anyone opens, from the kernel's inotify events: to see that a tick
// opens nothing.

#include <filesystem>
#include <string>
#include <vector>

namespace kelvaned::testing {

class OpenWatch {
 public:
  explicit OpenWatch(const std::vector<std::filesystem::path>& folders);
  ~OpenWatch();
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  // The files opened since the last call (or since the watch began), as folder/name, in order.
  std::vector<std::string> Opened();

 private:
  int descriptor_ = -1;
  std::vector<std::pair<int, std::filesystem::path>> watches_;
};

}  // namespace kelvaned::testing
