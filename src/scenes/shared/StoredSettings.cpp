/*
 * Reads and writes string values under one registry key in a store file. Read and Write each open
 * a fresh registry on storeFile_ under HKEY_LOCAL_MACHINE, so nothing stays open between calls and
 * the only state held is the key and the path.
 */
#include "scenes/shared/StoredSettings.h"

#include "platform/Registry.h"
#include "core/support/TextConversion.h"

StoredSettings::StoredSettings(std::u16string key)
    : StoredSettings(std::move(key), platform::RegistryStorePath()) {}

StoredSettings::StoredSettings(std::u16string key, std::filesystem::path storeFile)
    : key_(std::move(key)), storeFile_(std::move(storeFile)) {}

std::string StoredSettings::Read(const std::string& name) const {
  // An empty path means there is no store, so every value reads as "".
  if (storeFile_.empty()) return {};
  platform::TRegistry registry(storeFile_);
  registry.SetRootKey(platform::HKEY_LOCAL_MACHINE);
  // A read-only open, so reading never creates the key; a key that is missing reads as "".
  if (!registry.OpenKeyReadOnly(key_)) return {};
  return core::Utf16ToUtf8(registry.ReadString(core::Utf8ToUtf16(name)));
}

std::string StoredSettings::Write(const std::string& name, const std::string& value) const {
  // Returns a reason instead of an empty string, so the caller can tell the value was not kept.
  if (storeFile_.empty()) return "there is no settings store to keep the choice in";
  platform::TRegistry registry(storeFile_);
  registry.SetRootKey(platform::HKEY_LOCAL_MACHINE);
  // A failure to open the key or to write the value gives the registry's own error text, or a
  // message naming the store file when the registry reports none.
  if (!registry.OpenKey(key_, true) ||
      !registry.WriteString(core::Utf8ToUtf16(name), core::Utf8ToUtf16(value)))
    return registry.LastError().empty()
               ? "the settings store " + storeFile_.string() + " cannot be written"
               : registry.LastError();
  return {};
}
