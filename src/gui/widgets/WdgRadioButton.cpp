/*
 * Checking a radio button clears the other buttons of its group among its siblings; a click only
 * checks and never unchecks.
 */
#include "gui/widgets/WdgRadioButton.h"

namespace gs {

WdgRadioButton::WdgRadioButton() {
  appearance_.OnChange = [this](TObject*, int index) {
    FollowNormalBitmap(index, appearance_.Unchecked().Raised());
  };
}

void WdgRadioButton::SetChecked(bool checked) {
  if (checked == IsChecked()) return;
  checked_ = checked;
  if (checked && Parent() != nullptr) {
    // The child list is copied before the walk. Each sibling's SetChecked(false) ends early when
    // that sibling is unchecked, and otherwise only repaints it.
    const std::vector<GsWidget*> siblings = Parent()->Children();
    for (GsWidget* sibling : siblings) {
      auto* radio = dynamic_cast<WdgRadioButton*>(sibling);
      if (radio != nullptr && radio != this && radio->GroupIndex == GroupIndex)
        radio->SetChecked(false);
    }
  }
  Invalidate();
}

}  // namespace gs
