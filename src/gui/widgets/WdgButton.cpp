/*
 * Resizes the button to its raised bitmap when that changes, and drops a press when enabling
 * changes.
 */
#include "gui/widgets/WdgButton.h"

namespace gs {

WdgButton::WdgButton() {
  appearance_.OnChange = [this](TObject*, int index) {
    FollowNormalBitmap(index, appearance_.Raised());
  };
}

void WdgButton::SetEnabled(bool enabled) {
  GsWidget::SetEnabled(enabled);
  SetPressed(false);
}

}  // namespace gs
