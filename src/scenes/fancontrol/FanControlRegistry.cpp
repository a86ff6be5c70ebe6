/*
 * Reads and writes the per-control switches in the registry store. Each call opens its own
 * TRegistry on the store file, so nothing is held open between calls. Reads open the key
 * read-only, and writes create it when it is missing. Every write goes through WriteValues, which
 * returns an error text instead of throwing.
 */
#include "scenes/fancontrol/FanControlRegistry.h"

#include <string>

#include "platform/Registry.h"
#include "core/support/TextConversion.h"

namespace {

constexpr char16_t kKey[] = u"\\SOFTWARE\\Norvik\\Corelane\\Kelvane\\";
constexpr char16_t kStopSetting[] = u"UserProfileStopSetting_";
constexpr char16_t kFanOffSelected[] = u"FanOffProfileSelected_";

// Appends the control number in decimal: control 2 with the stop prefix gives
// "UserProfileStopSetting_2".
UnicodeString ValueName(const char16_t* prefix, int control) {
  return prefix + core::Utf8ToUtf16(std::to_string(control));
}

}  // namespace

FanControlRegistry::FanControlRegistry() : storeFile(platform::RegistryStorePath()) {}

FanControlRegistry::FanControlRegistry(std::filesystem::path store) : storeFile(std::move(store)) {}

bool FanControlRegistry::ReadStopSetting(int control) const {
  return ReadSwitch(kStopSetting, control);
}

bool FanControlRegistry::ReadFanOffSelected(int control) const {
  return ReadSwitch(kFanOffSelected, control);
}

bool FanControlRegistry::ReadSwitch(const char16_t* prefix, int control) const {
  platform::TRegistry registry(storeFile);
  registry.SetRootKey(platform::HKEY_LOCAL_MACHINE);
  if (!registry.OpenKeyReadOnly(kKey)) return false;
  // A missing or non-integer value reads as false, the same as 0.
  const auto value = registry.TryReadInteger(ValueName(prefix, control));
  return value.has_value() && *value != 0;
}

std::string FanControlRegistry::WriteSwitches(int control, std::optional<bool> stop,
                                              bool fanOffSelected) const {
  std::vector<std::pair<UnicodeString, int>> values{
      {ValueName(kFanOffSelected, control), fanOffSelected ? 1 : 0}};
  if (stop) values.push_back({ValueName(kStopSetting, control), *stop ? 1 : 0});
  return WriteValues(values);
}

std::string FanControlRegistry::WriteStopSetting(int control, bool stop) const {
  return WriteValues({{ValueName(kStopSetting, control), stop ? 1 : 0}});
}

std::string FanControlRegistry::WriteFanOffSelected(int control, bool selected) const {
  return WriteValues({{ValueName(kFanOffSelected, control), selected ? 1 : 0}});
}

std::string FanControlRegistry::WriteValues(
    const std::vector<std::pair<UnicodeString, int>>& values) const {
  platform::TRegistry registry(storeFile);
  registry.SetRootKey(platform::HKEY_LOCAL_MACHINE);
  // OpenKey's true asks for the key to be created. When the registry gives no reason of its own,
  // the message names the store file instead.
  if (!registry.OpenKey(kKey, true) || !registry.WriteIntegers(values))
    return registry.LastError().empty()
               ? "the settings store " + storeFile.string() + " cannot be written"
               : registry.LastError();
  return {};
}
