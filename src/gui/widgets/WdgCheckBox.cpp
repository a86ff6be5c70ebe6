/*
 * Keeps the check state, which picks the look bitmap and caption painter. Setting the state
 * repaints, and clicks cycle it unless woNoToggle is set.
 */
#include "gui/widgets/WdgCheckBox.h"

namespace gs {

WdgCheckBox::WdgCheckBox() {
  appearance_.OnChange = [this](TObject*, int index) {
    FollowNormalBitmap(index, appearance_.Unchecked().Raised());
  };
}

void WdgCheckBox::SetCheckState(int checkState) {
  if (checkState == checkState_) return;
  checkState_ = checkState;
  Invalidate();
}

void WdgCheckBox::SetChecked(bool checked) {
  // Grayed counts as not checked, so SetChecked(false) on a grayed box leaves it grayed.
  if (checked == IsChecked()) return;
  SetCheckState(checked ? csChecked : csUnchecked);
}

int WdgCheckBox::ChooseLook() const {
  if (!Enabled()) return lookDisabled;
  if (!Hovered()) return lookRaised;
  return !Pressed() || Options.Contains(woNoToggle) ? lookHovered : lookSunken;
}

void WdgCheckBox::DoClick() {
  if (Options.Contains(woNoToggle)) return;
  switch (checkState_) {
    case csUnchecked:
      SetCheckState(AllowGrayed ? csGrayed : csChecked);
      break;
    case csGrayed:
      SetCheckState(csChecked);
      break;
    // Checked, and any other value given to SetCheckState, goes to unchecked.
    default:
      SetCheckState(csUnchecked);
      break;
  }
}

}  // namespace gs
