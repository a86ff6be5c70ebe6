/*
 * Gives each test a uniquely named folder under the system temporary directory, deleted with all
 * its contents when the object goes out of scope. Helpers read and write whole files in binary
 * mode.
 */
#pragma once
// A fresh folder per test, removed afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace outside_test {

class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kelvane-outside-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, which is why the string's own buffer is passed;
    // failing to create the folder ends the test run.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    // The error code keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(path_, ignored);
  }
  // Copying is refused so that only one object ever removes the folder.
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  // Missing parent folders are created first; the temporary stream is flushed and closed at the
  // end of the statement.
  std::ofstream(file, std::ios::binary) << text;
}

}  // namespace outside_test
