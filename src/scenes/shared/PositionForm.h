// The fan position dialog: the rename dialog on a wider picture, plus five picture buttons
// (front, back, side, top, bottom; tags 1 to 5) that put a standard position name into the field.
#pragma once

#include <array>

#include "scenes/shared/RenameForm.h"

class TPositionForm : public TRenameForm {
 public:
  explicit TPositionForm(TForm& window);

  // The translated name of a position tag: 0 CPU, 1 to 5 as the buttons, -2 "N/A", any other
  // "Unknown".
  static UnicodeString PositionName(int tag);

  // Tag t is at index t - 1.
  gs::GsButton& PositionButton(int tag) {
    return *positionButtons_.at(static_cast<std::size_t>(tag - 1));
  }

 private:
  std::array<gs::GsButton*, 5> positionButtons_{};
  std::array<TLabel*, 5> positionLabels_{};
};
