#include "scenes/fancontrol/FanControlRegistry.h"

#include <string>

#include "platform/Registry.h"
#include "platform/TextConversion.h"

namespace {

constexpr char16_t kKey[] = u"\\SOFTWARE\\Norvik\\Corelane\\Kelvane\\";
constexpr char16_t kStopSetting[] = u"UserProfileStopSetting_";
constexpr char16_t kFanOffSelected[] = u"FanOffProfileSelected_";

UnicodeString ValueName(const char16_t* prefix, int control) {
  return prefix + platform::Utf8ToUtf16(std::to_string(control));
}

}  // namespace

FanControlRegistry::FanControlRegistry() : storeFile(platform::RegistryStorePath()) {}

FanControlRegistry::FanControlRegistry(std::filesystem::path store) : storeFile(std::move(store)) {}

bool FanControlRegistry::ReadStopSetting(int control) const {
  return ReadSwitch(kStopSetting, control);
}

void FanControlRegistry::WriteStopSetting(int control, bool stop) const {
  WriteSwitch(kStopSetting, control, stop);
}

bool FanControlRegistry::ReadFanOffSelected(int control) const {
  return ReadSwitch(kFanOffSelected, control);
}

void FanControlRegistry::WriteFanOffSelected(int control, bool selected) const {
  WriteSwitch(kFanOffSelected, control, selected);
}

bool FanControlRegistry::ReadSwitch(const char16_t* prefix, int control) const {
  platform::TRegistry registry(storeFile);
  registry.SetRootKey(platform::HKEY_LOCAL_MACHINE);
  if (!registry.OpenKeyReadOnly(kKey)) return false;
  const auto value = registry.TryReadInteger(ValueName(prefix, control));
  return value.has_value() && *value != 0;
}

void FanControlRegistry::WriteSwitch(const char16_t* prefix, int control, bool value) const {
  platform::TRegistry registry(storeFile);
  registry.SetRootKey(platform::HKEY_LOCAL_MACHINE);
  if (!registry.OpenKey(kKey, true)) return;
  // A store that cannot be written says why on stderr; the switch then keeps its old value.
  registry.WriteInteger(ValueName(prefix, control), value ? 1 : 0);
}
