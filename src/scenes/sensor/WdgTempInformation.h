// The information panel of a temperature sensor.
#pragma once

#include <string>

#include "hw/ProbeData.h"
#include "scenes/sensor/WdgInformation.h"

namespace gs {
class WdgComboBox;
}

class WdgTempInformation : public WdgInformation {
 public:
  gs::WdgLabel& StatusLabel() const { return *statusLabel_; }
  gs::WdgLabel& IdentityLabel() const { return *identityLabel_; }
  // Says why the sensor shows no reading; empty when it reads.
  void ShowSensorStatus(dali::ReadingStatus status);
  // The sensor's full identity, chip and feature ("nvme-pci-0100/temp1"), so that two sensors
  // with one label are told apart; empty when the hardware monitor does not say.
  void ShowSensorIdentity(const std::string& identity);
  // The choice of the sensor the hot-spot shows: every temperature, the level fills it.
  gs::WdgComboBox& SensorChoice() const { return *sensorChoice_; }

 protected:
  void LoadBackground() override;

 private:
  WdgTempInformation() = default;
  friend WdgTempInformation* NewTempInformation();

  gs::WdgLabel* statusLabel_ = nullptr;  // children: owned by the widget tree
  gs::WdgLabel* identityLabel_ = nullptr;
  gs::WdgLabel* sensorChoiceLabel_ = nullptr;
  gs::WdgComboBox* sensorChoice_ = nullptr;
};

// A complete panel, detached: give it a parent (which then owns it) or delete it.
WdgTempInformation* NewTempInformation();
