// One read-out row of the sensor panel: a highlight under the pointer, the sensor's name, its
// value in LED digits with the unit picture in the value's colour, and the sensor's alert switch.
#pragma once

#include <array>

#include "gui/widgets/GsWidget.h"

class FanAssignments;
class NumDigits;

namespace gs {
class WdgButton;
class WdgCheckBox;
class WdgImage;
class WdgLabel;
}  // namespace gs

class WdgSensor : public gs::GsWidget {
 public:
  enum Kind : int { kTemperature = 0, kVoltage = 1, kFan = 2 };

  // Sized to the highlight picture; the value shows 0 with `integerDigits` integer positions and
  // `fractionDigits` decimals.
  WdgSensor(Kind kind, unsigned integerDigits, unsigned fractionDigits);

  void SetName(const UnicodeString& name);
  // Shows `value` in the normal colour, or in alarm red; a fan whose control runs a profile
  // other than profile 0 (by `assignments`, see SetFanAssignments) shows its alarm yellow (never
  // the fan of row 0, the CPU fan).
  void SetValue(bool warning, double value);
  // The sensor does not read: dashes and the unit in alarm red, until the next SetValue.
  void ShowNoReading();
  // The pairing of fans, controls and profiles a fan row reads; without one every alarm is red.
  void SetFanAssignments(const FanAssignments* assignments) { fanAssignments_ = assignments; }
  // The alert switch's checked state.
  void SetAlert(bool on);
  // The row's sensor index, kept in the alert switch's Tag so its click handler finds it.
  void SetIndex(int index);
  int Index() const;
  // Runs when the alert switch is clicked; the sender is the switch (already toggled).
  void SetAlertHandler(NotifyEvent handler);

  // The highlight follows the row.
  void SetEnabled(bool enabled) override;

  Kind SensorKind() const { return kind; }
  // The colour of the value shown last (LedColour).
  int ShownColour() const { return shownColour; }
  gs::WdgButton& Highlight() const { return *highlight; }
  gs::WdgLabel& NameLabel() const { return *nameLabel; }
  gs::WdgImage& UnitImage(int colour) const {
    return *unitImages.at(static_cast<std::size_t>(colour));
  }
  NumDigits& Digits() const { return *digits; }
  gs::WdgCheckBox& AlertBox() const { return *alertBox; }

 private:
  int ValueColour(bool warning) const;
  void ShowUnitIn(int colour);

  gs::WdgButton* highlight;  // children: owned by the widget tree
  gs::WdgLabel* nameLabel;
  std::array<gs::WdgImage*, 3> unitImages;
  NumDigits* digits;
  gs::WdgCheckBox* alertBox;
  Kind kind;
  const FanAssignments* fanAssignments_ = nullptr;  // the host's
  int shownColour = 0;
};
