#include "scenes/sensor/HotSpotChoices.h"

#include "platform/Registry.h"
#include "platform/TextConversion.h"

namespace {

constexpr char16_t kKey[] = u"\\SOFTWARE\\Norvik\\Corelane\\Kelvane\\HotSpots\\";

}  // namespace

HotSpotChoices::HotSpotChoices() : storeFile_(platform::RegistryStorePath()) {}

HotSpotChoices::HotSpotChoices(std::filesystem::path storeFile)
    : storeFile_(std::move(storeFile)) {}

std::string HotSpotChoices::Chosen(const std::string& spotKey) const {
  if (storeFile_.empty()) return {};
  platform::TRegistry registry(storeFile_);
  registry.SetRootKey(platform::HKEY_LOCAL_MACHINE);
  if (!registry.OpenKeyReadOnly(kKey)) return {};
  return platform::Utf16ToUtf8(registry.ReadString(platform::Utf8ToUtf16(spotKey)));
}

std::string HotSpotChoices::Choose(const std::string& spotKey, const std::string& sensor) const {
  if (storeFile_.empty()) return "there is no settings store to keep the choice in";
  platform::TRegistry registry(storeFile_);
  registry.SetRootKey(platform::HKEY_LOCAL_MACHINE);
  if (!registry.OpenKey(kKey, true) ||
      !registry.WriteString(platform::Utf8ToUtf16(spotKey), platform::Utf8ToUtf16(sensor)))
    return registry.LastError().empty()
               ? "the settings store " + storeFile_.string() + " cannot be written"
               : registry.LastError();
  return {};
}
