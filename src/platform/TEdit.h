// A single-line text field drawn on its form's canvas. Keys: printable characters (as the
// keyboard layout delivers them through KeyPress) insert or replace the selection; Backspace,
// Delete, Left, Right, Home and End edit and move the caret (Shift extends the selection);
// Ctrl+A selects all, Ctrl+C copies and Ctrl+V pastes through the clipboard (Clipboard.h),
// which is shared with other programs where the window system offers one.
// MaxLength caps the text in UTF-16 units; input that would exceed it is cut (a typed
// character is refused).
#pragma once

#include <cstddef>

#include "platform/TControl.h"

enum TEditBorderStyle { ebsNone, ebsSingle };

class TEdit : public TControl {
 public:
  TEdit();

  const UnicodeString& Text() const { return text_; }
  // Replaces the text (cut to MaxLength), puts the caret at the end; OnChange if it differed.
  void SetText(const UnicodeString& text);
  // 0 = no limit. Does not shorten the current text.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int maxLength) { maxLength_ = maxLength < 0 ? 0 : maxLength; }

  std::size_t CaretPos() const { return caret_; }
  std::size_t SelStart() const;
  std::size_t SelLength() const;
  void SelectAll();

  TColor Color = clWhite;
  TEditBorderStyle BorderStyle = ebsSingle;
  TNotifyEvent OnChange;

  void Paint(TCanvas& canvas) override;
  bool CanFocus() const override { return Enabled() && Visible(); }
  void KeyDown(unsigned short& key, TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  // Replaces the selection with `insert` as far as MaxLength allows; returns false when nothing
  // changed.
  bool ReplaceSelection(UnicodeString insert);
  void MoveCaret(std::size_t to, bool extend);
  void Changed();
  int TextLeft() const;

  UnicodeString text_;
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;  // the other end of the selection; == caret_ when nothing is selected
  int maxLength_ = 0;
  int scroll_ = 0;
  char16_t pendingHigh_ = 0;  // first half of a typed character beyond the 16-bit range  // pixels
                              // of text hidden at the left so the caret stays in view
};
