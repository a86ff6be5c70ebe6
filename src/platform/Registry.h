// The machine-wide key store, kept in one file (see RegistryStorePath) and offered through the
// class library's registry class. Keys are paths such as "\SOFTWARE\Norvik\Corelane\"; key and
// value names match without regard to letter case. Every write re-reads the file, changes it and
// replaces it atomically, so two registry objects never undo each other's values.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/Types.h"

namespace platform {

using HKEY = std::uint32_t;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;

// Raised by ReadInteger for a value that is missing or is not an integer.
class ERegistryException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// $KELVANE_REGISTRY, else $XDG_CONFIG_HOME/kelvane/registry, else ~/.config/kelvane/registry
// (the home folder from the user database when HOME is unset). A relative path in a variable is
// refused with a message and the next rule applies; empty when no rule gives a path.
std::filesystem::path RegistryStorePath();

class TRegistry {
 public:
  // Uses the store at RegistryStorePath(); the root key starts as HKEY_LOCAL_MACHINE.
  TRegistry();
  // Uses the given store file (tests, tools).
  explicit TRegistry(std::filesystem::path storeFile);

  HKEY RootKey() const { return rootKey_; }
  // Closes the open key, as the class library does when the root changes.
  void SetRootKey(HKEY root);

  // Opens `key` (absolute when it starts with '\', else below the open key). With canCreate the
  // key and its parents are created; false when it does not exist (or cannot be created).
  bool OpenKey(const UnicodeString& key, bool canCreate);
  bool OpenKeyReadOnly(const UnicodeString& key);
  void CloseKey();
  bool KeyExists(const UnicodeString& key);
  // The open key without root, e.g. "SOFTWARE\Norvik\Corelane"; empty when none is open.
  UnicodeString CurrentPath() const;

  bool ValueExists(const UnicodeString& name) const;
  // The string value; empty when it is missing. An integer value reads as its decimal text.
  UnicodeString ReadString(const UnicodeString& name) const;
  // Raises ERegistryException when the value is missing or not an integer.
  int ReadInteger(const UnicodeString& name) const;
  // The integer value, or nothing when it is missing or not an integer.
  std::optional<int> TryReadInteger(const UnicodeString& name) const;

  // False when no key is open for writing or the store cannot be read or written; the store
  // file is then unchanged and LastError() says which file and why (also on stderr). A store
  // that cannot be read is never written over; one with damaged lines is kept as a numbered
  // ".corrupt" copy before the first write.
  [[nodiscard]] bool WriteString(const UnicodeString& name, const UnicodeString& value);
  [[nodiscard]] bool WriteInteger(const UnicodeString& name, int value);
  [[nodiscard]] bool DeleteValue(const UnicodeString& name);
  // Several integer values of the open key in one replacement of the store: all are kept or
  // none (what belongs together is never half written).
  [[nodiscard]] bool WriteIntegers(const std::vector<std::pair<UnicodeString, int>>& values);
  // Why the last write failed, naming the store file; empty after a write that succeeded.
  const std::string& LastError() const { return lastError_; }
  // What is wrong with the store file as it stands (cannot be read, damaged lines), naming it;
  // empty when nothing is.
  std::string StoreProblem() const;

 public:
  struct StoredValue;  // one typed value as the store keeps it

 private:
  std::optional<StoredValue> FindValue(const UnicodeString& name) const;
  bool Open(const UnicodeString& key, bool canCreate, bool readOnly);
  struct ValueChange;  // one value to set or remove
  bool ChangeValue(const UnicodeString& name, const std::optional<StoredValue>& value);
  bool ChangeValues(const std::vector<ValueChange>& changes);
  std::string FullKey(const UnicodeString& key) const;

  std::filesystem::path storeFile_;
  HKEY rootKey_ = HKEY_LOCAL_MACHINE;
  std::string openKey_;  // normalised, with the root's name in front; empty when closed
  bool readOnly_ = false;
  std::string lastError_;
};

}  // namespace platform
