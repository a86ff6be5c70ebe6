/*
 * Forwards spot choices unchanged to a settings store opened on one fixed registry key. Both
 * constructors use that key; the second backs the store with the given file.
 */
#include "scenes/sensor/HotSpotChoices.h"

namespace {

constexpr char16_t kKey[] = u"\\SOFTWARE\\Norvik\\Corelane\\Kelvane\\HotSpots\\";

}  // namespace

HotSpotChoices::HotSpotChoices() : store_(kKey) {}

HotSpotChoices::HotSpotChoices(std::filesystem::path storeFile)
    : store_(kKey, std::move(storeFile)) {}

std::string HotSpotChoices::Chosen(const std::string& spotKey) const {
  return store_.Read(spotKey);
}

std::string HotSpotChoices::Choose(const std::string& spotKey, const std::string& sensor) const {
  return store_.Write(spotKey, sensor);
}
