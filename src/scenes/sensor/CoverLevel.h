// Level 2 of the sensor scene: the CPU fan and the fans under the board's cover. On a board the
// model store lists, the spots come from the store and the pictures, names and notes depend on
// the board family; on the generic board there is a spot for each fan the fan service reports,
// on the socket or on a fan header (the one the user placed it on in the fan setup), named as the
// service names it. The level's "Fan Setup" button beside the level buttons opens the setup.
#pragma once

#include <vector>

#include "scenes/sensor/FanLevel.h"
#include "scenes/sensor/GenericFanSpots.h"

class CoverLevel : public FanLevel {
 public:
  CoverLevel(SensorScene* scene, UnicodeString modelName);

  void Show() override;
  void Hide() override;

  // The fans behind the generic board's spots, in spot order; empty on a listed board.
  const std::vector<GenericFanSpot>& GenericSpots() const { return genericSpots_; }
  gs::WdgButton& SetupButton() const { return *setupButton_; }

 protected:
  FanControlPreset PresetFor(int fan) const override;
  void FillInformation(int index) override;
  UnicodeString HintText(int index) const override;

 private:
  void AddSpot(const UnicodeString& picture, TPoint at);
  void BuildSetupButton();
  // One spot per fan of the service's on the generic board; the CPU fan alone when the service
  // cannot be reached. Built again when the fans or their places changed since.
  void BuildGenericSpots();
  void RebuildGenericSpotsIfMoved();
  // The name the user gave the fan behind generic spot `index`, as the service says it now.
  UnicodeString GenericFanName(int index) const;
  bool OnGenericBoard() const { return positions.empty(); }

  std::vector<TPoint> positions;
  std::vector<GenericFanSpot> genericSpots_;
  std::vector<UnicodeString> genericNames_;  // the names when the spots were built
  UnicodeString cpuFanPicture_;
  gs::WdgButton* setupButton_ = nullptr;  // child of the background: owned by the widget tree
};
