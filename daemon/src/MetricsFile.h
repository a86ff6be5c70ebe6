#pragma once
// The metrics textfile for node_exporter's textfile collector: written whole each tick, readable
// by everyone (the collector seldom runs as root). Its folder is the collector's: when it is
// missing (or the file cannot be written for another reason) that is said once, and each tick
// tries again quietly, since the folder may appear later; the first write after says so.

#include <filesystem>
#include <string>

namespace kelvaned {

class MetricsFile {
 public:
  MetricsFile() = default;  // no file: nothing is written
  explicit MetricsFile(std::filesystem::path path) : path_(std::move(path)) {}

  bool Enabled() const { return !path_.empty(); }
  // Replaces the file's text; false when it could not.
  bool Write(const std::string& text);

 private:
  std::filesystem::path path_;
  bool failing_ = false;
};

}  // namespace kelvaned
