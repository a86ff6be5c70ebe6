// The sensor a user chose for a temperature hot-spot, kept in the program's registry store under
// "\SOFTWARE\Norvik\Corelane\Kelvane\HotSpots\": one string value per spot, named by the spot's
// key ("CPU" on the generic board, "Spot 3" on a listed one), holding the chosen sensor's identity
// ("nvme-pci-0100/temp1"), or its name where the source gives none. A value that no sensor
// carries any more is ignored.
#pragma once

#include <filesystem>
#include <string>

#include "scenes/shared/StoredSettings.h"

class HotSpotChoices {
 public:
  // Uses the program's registry store.
  HotSpotChoices();
  // Uses the given store file (tests).
  explicit HotSpotChoices(std::filesystem::path storeFile);

  // The sensor chosen for `spotKey`; empty when none was chosen.
  std::string Chosen(const std::string& spotKey) const;
  // Keeps `sensor` for `spotKey`. Returns why it could not be saved; empty when it was.
  [[nodiscard]] std::string Choose(const std::string& spotKey, const std::string& sensor) const;

 private:
  StoredSettings store_;
};
