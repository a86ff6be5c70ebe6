// String values kept in the program's settings store (the registry file) under one key: the
// small choices a scene remembers between starts. Reading a value that is not there gives "".
#pragma once

#include <filesystem>
#include <string>

class StoredSettings {
 public:
  // `key` as the registry names it ("\\SOFTWARE\\...\\HotSpots\\"); uses the program's store.
  explicit StoredSettings(std::u16string key);
  // Uses the given store file (tests).
  StoredSettings(std::u16string key, std::filesystem::path storeFile);

  // The value called `name`; empty when it is not stored or there is no store.
  std::string Read(const std::string& name) const;
  // Keeps `value` as `name`. Returns why it could not be saved; empty when it was.
  [[nodiscard]] std::string Write(const std::string& name, const std::string& value) const;

 private:
  std::u16string key_;
  std::filesystem::path storeFile_;
};
