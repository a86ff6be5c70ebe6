// Space kept free around a control's caption.
#pragma once

#include "platform/Types.h"

namespace gs {

class GsTextMargins : public TObject {
 public:
  int Left() const { return left_; }
  int Right() const { return right_; }
  int Top() const { return top_; }
  int Bottom() const { return bottom_; }
  // Each setter stores and fires OnChange, also when the value is unchanged.
  void SetLeft(int value) {
    left_ = value;
    Changed();
  }
  void SetRight(int value) {
    right_ = value;
    Changed();
  }
  void SetTop(int value) {
    top_ = value;
    Changed();
  }
  void SetBottom(int value) {
    bottom_ = value;
    Changed();
  }
  // Copies all four; fires OnChange once.
  void Assign(const GsTextMargins& other) {
    left_ = other.left_;
    right_ = other.right_;
    top_ = other.top_;
    bottom_ = other.bottom_;
    Changed();
  }
  // `rect` with the margins taken off each side.
  TRect Inset(const TRect& rect) const {
    return TRect{rect.Left + left_, rect.Top + top_, rect.Right - right_, rect.Bottom - bottom_};
  }

  TNotifyEvent OnChange;

 private:
  void Changed() {
    if (OnChange) OnChange(this);
  }

  int left_ = 0;
  int right_ = 0;
  int top_ = 0;
  int bottom_ = 0;
};

}  // namespace gs
