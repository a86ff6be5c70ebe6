// The fan-overtime level: on boards whose firmware offers the fan-overtime item, a settings page
// with a five-position slider over the item's options. Apply writes the chosen option to the
// firmware; Undo, and hiding the level, return to the option last read or written.
#pragma once

#include <vector>

#include "scenes/sensor/SettingsLevel.h"

class WdgOtcsSlider;

namespace gs {
class WdgLabel;
}  // namespace gs

class OtcsLevel : public SettingsLevel {
 public:
  // The firmware item, in group 4, whose option this level edits (item number 36).
  static constexpr int kItemGroup = 4;
  static constexpr unsigned kItemNumber = 36;

  // Reads the item's options and current option, builds the page hidden.
  explicit OtcsLevel(SensorScene* scene);

  void Show() override;
  void Hide() override;

  // The slider's option becomes the firmware's; Apply stays on when the write fails.
  void Apply();
  // Back to the option last read or written.
  void Undo();

  WdgOtcsSlider& Slider() const { return *slider; }
  gs::WdgLabel& DescriptionLabel() const { return *descriptionLabel; }
  const std::vector<UnicodeString>& Options() const { return options; }
  int SavedIndex() const { return savedIndex; }

 private:
  void ReadOptions();
  void OptionChanged();
  // The option text of the slider's position; empty when the firmware gave none.
  UnicodeString OptionText() const;

  gs::WdgLabel* descriptionLabel = nullptr;  // widgets: owned by the widget tree
  WdgOtcsSlider* slider = nullptr;
  std::vector<UnicodeString> options;
  int savedIndex = 0;
};
