// A hot-spot level whose panel describes a fan and offers "Setting": the panel slides out first,
// then the fan control scene opens on that fan.
#pragma once

#include <string>
#include <vector>

#include "scenes/sensor/HotSpotLevel.h"

namespace gs {
class WdgButton;
}
class WdgFanInformation;

class FanLevel : public HotSpotLevel {
 public:
  // What the fan control scene shows first: the fan group (0 CPU, 1 chassis, 2 assistant) and
  // its flag for the fan list.
  struct FanControlPreset {
    int fanGroup = 0;
    int presetFanIndex = 0;
  };

  int SelectedFan() const { return selectedFan; }
  int FanSpotCount() const { return static_cast<int>(fanSpots.size()); }
  gs::WdgButton& FanSpot(int index) const { return *fanSpots.at(static_cast<std::size_t>(index)); }

 protected:
  using HotSpotLevel::HotSpotLevel;

  // Parks a fan panel (with its Setting button) and gives the level its own fan hint.
  void AttachFanInformation();
  // The preset for the fan whose panel was open.
  virtual FanControlPreset PresetFor(int fan) const = 0;

  int ReadoutPage() const override { return 1; }
  // The daemon's identity of fan `fan`'s output; empty where the daemon does not drive it.
  std::string IdentityOfFan(int fan) const;
  // The selected fan alone runs at full duty for a moment, so the user hears which it is.
  void IdentifySelectedFan();
  // Remembers the fan; the concrete level then sets title and note.
  void FillInformation(int index) override;
  void SlideEnded() override;

  std::vector<gs::WdgButton*> fanSpots;  // hot-spots, owned by the widget tree

 private:
  int selectedFan = 0;
  bool settingPressed = false;
  WdgFanInformation* fanInformation_ = nullptr;  // the attached panel, owned by the widget tree
};
