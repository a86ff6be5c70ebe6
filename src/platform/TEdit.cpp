/*
 * Implements a single-line edit field whose text_ holds UTF-16 units, with caret_ and anchor_
 * bounding the selection. Typing, paste, Delete and Backspace all change text through
 * ReplaceSelection, which applies MaxLength and then calls Changed to repaint and fire OnChange.
 * MouseDown puts the caret at the character boundary nearest the click, measured with the field's
 * font. Paint scrolls horizontally to keep the caret in view and stores the scroll in scroll_,
 * which click placement reads through TextLeft.
 */
#include "platform/TEdit.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Clipboard.h"
#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "platform/TForm.h"  // virtual key codes

namespace {

constexpr unsigned short kKeyA = 'A';
constexpr unsigned short kKeyC = 'C';
constexpr unsigned short kKeyV = 'V';
constexpr TColor kSelectionColor = RGB(0x33, 0x66, 0xCC);

bool IsControlCharacter(char16_t c) { return c < 0x20 || c == 0x7F; }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Pasted text lands in one line: line breaks and other control characters are dropped.
UnicodeString SingleLine(const UnicodeString& text) {
  UnicodeString out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (!IsControlCharacter(c)) out.push_back(c);
  }
  return out;
}

}  // namespace

TEdit::TEdit() { SetBounds(0, 0, 121, 21); }

std::size_t TEdit::SelStart() const { return std::min(caret_, anchor_); }
// The selection runs between caret and anchor in either order: caret 2 and anchor 5 give start 2
// and length 3.
std::size_t TEdit::SelLength() const { return std::max(caret_, anchor_) - SelStart(); }

void TEdit::SelectAll() {
  anchor_ = 0;
  caret_ = text_.size();
  Invalidate();
}

void TEdit::SetText(const UnicodeString& text) {
  UnicodeString next = maxLength_ > 0 && text.size() > static_cast<std::size_t>(maxLength_)
                           ? text.substr(0, static_cast<std::size_t>(maxLength_))
                           : text;
  caret_ = anchor_ = next.size();
  // The same text still moves the caret, so the field repaints but OnChange does not fire.
  if (next == text_) {
    Invalidate();
    return;
  }
  text_ = std::move(next);
  Changed();
}

bool TEdit::ReplaceSelection(UnicodeString insert) {
  const std::size_t start = SelStart();
  const std::size_t length = SelLength();
  if (maxLength_ > 0) {
    // room is MaxLength minus the text outside the selection, floored at 0 for text already longer
    // than the cap: cap 10, text 8 and selection 3 leave room 5.
    const std::size_t room = static_cast<std::size_t>(maxLength_) -
                             std::min(static_cast<std::size_t>(maxLength_), text_.size() - length);
    if (insert.size() > room) {
      insert.resize(room);
      // Half a character would show as garbage: a cut never keeps a lone high surrogate.
      if (!insert.empty() && IsHighSurrogate(insert.back())) insert.pop_back();
    }
  }
  // Delete at the end or Backspace at the start arrive here with nothing to do.
  if (length == 0 && insert.empty()) return false;
  text_.replace(start, length, insert);
  caret_ = anchor_ = start + insert.size();
  Changed();
  return true;
}

void TEdit::MoveCaret(std::size_t to, bool extend) {
  caret_ = std::min(to, text_.size());
  if (!extend) anchor_ = caret_;
  Invalidate();
}

void TEdit::Changed() {
  Invalidate();
  if (OnChange) OnChange(this);
}

// Setting key to 0 tells the caller the key was handled; keys the field ignores keep their value.
void TEdit::KeyDown(unsigned short& key, TShiftState shift) {
  const bool extend = shift.Contains(ssShift);
  if (shift.Contains(ssCtrl)) {
    switch (key) {
      case kKeyA:
        SelectAll();
        key = 0;
        return;
      case kKeyC:
        if (SelLength() > 0)
          platform::Clipboard::Instance().SetText(text_.substr(SelStart(), SelLength()));
        key = 0;
        return;
      case kKeyV:
        ReplaceSelection(SingleLine(platform::Clipboard::Instance().Text()));
        key = 0;
        return;
      default:
        break;
    }
  }
  switch (key) {
    case VK_LEFT:
      // Left without Shift over a selection collapses it to its start instead of moving; Right
      // collapses it to its end.
      if (!extend && SelLength() > 0)
        MoveCaret(SelStart(), false);
      else
        MoveCaret(caret_ == 0 ? 0 : caret_ - 1, extend);
      break;
    case VK_RIGHT:
      if (!extend && SelLength() > 0)
        MoveCaret(SelStart() + SelLength(), false);
      else
        MoveCaret(caret_ + 1, extend);
      break;
    case VK_HOME:
      MoveCaret(0, extend);
      break;
    case VK_END:
      MoveCaret(text_.size(), extend);
      break;
    case VK_DELETE:
      // With no selection, Delete selects the next unit and Backspace the previous one, so
      // ReplaceSelection removes just that unit.
      if (SelLength() == 0 && caret_ < text_.size()) anchor_ = caret_ + 1;
      ReplaceSelection({});
      break;
    case VK_BACK:
      if (SelLength() == 0 && caret_ > 0) anchor_ = caret_ - 1;
      ReplaceSelection({});
      break;
    default:
      return;
  }
  key = 0;
}

void TEdit::KeyPress(char16_t& key) {
  // Backspace arrives here too as character 8; KeyDown already handled it.
  if (IsControlCharacter(key)) return;
  // A character beyond the 16-bit range comes as two units; both go in together or neither.
  if (IsHighSurrogate(key)) {
    pendingHigh_ = key;
    key = 0;
    return;
  }
  UnicodeString typed(1, key);
  // A pending high unit is joined to this one, so 0xD83D followed by 0xDE00 inserts both units
  // together.
  if (pendingHigh_ != 0) typed.insert(typed.begin(), pendingHigh_);
  pendingHigh_ = 0;
  if (typed.size() == 2 && !IsLowSurrogate(typed[1])) typed.erase(0, 1);  // a lone high unit
  // A low unit with no high unit before it is dropped, and key keeps its value.
  if (typed.size() == 1 && IsLowSurrogate(typed[0])) return;
  const std::size_t before = text_.size() - SelLength();
  // The whole character is refused, not cut, when it would push the text past MaxLength.
  if (maxLength_ > 0 && before + typed.size() > static_cast<std::size_t>(maxLength_)) return;
  ReplaceSelection(std::move(typed));
  key = 0;
}

int TEdit::TextLeft() const { return (BorderStyle == ebsSingle ? 3 : 1) - scroll_; }

void TEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int /*y*/) {
  if (button != mbLeft) return;
  // Measuring needs a canvas with the field's font; a 1 x 1 scratch bitmap serves.
  TBitmap scratch(1, 1);
  TCanvas& canvas = scratch.Canvas();
  canvas.Font() = Font();
  std::size_t best = 0;
  // Position 0 is the first candidate. Each prefix width gives the next boundary's x, and the
  // nearest boundary wins, with ties going to the earlier one.
  int bestDistance = std::abs(TextLeft() - x);
  for (std::size_t i = 1; i <= text_.size(); ++i) {
    const int distance =
        std::abs(TextLeft() + canvas.TextWidth(std::u16string_view(text_).substr(0, i)) - x);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  MoveCaret(best, shift.Contains(ssShift));
}

void TEdit::Paint(TCanvas& canvas) {
  const TRect client = Bounds(0, 0, Width(), Height());
  canvas.Brush().Color = Color;
  canvas.Brush().Style = bsSolid;
  canvas.FillRect(client);
  canvas.Font() = Font();
  const int inset = BorderStyle == ebsSingle ? 3 : 1;
  const std::u16string_view text(text_);
  // Measuring a capital and a descender gives a line height that is used to centre the text
  // vertically.
  const int textHeight = canvas.TextHeight(u"Ag");
  const int top = (Height() - textHeight) / 2;

  // Scroll just enough to keep the caret inside the field.
  const int caretX = canvas.TextWidth(text.substr(0, caret_));
  // The usable width leaves out both insets and one pixel for the caret line, and never drops
  // below 1.
  const int room = std::max(1, Width() - 2 * inset - 1);
  // With room 100, caretX 130 and scroll 0, scroll_ becomes 30; if the caret then moves back to x
  // 20, scroll_ becomes 20.
  if (caretX - scroll_ > room) scroll_ = caretX - room;
  if (caretX < scroll_) scroll_ = caretX;
  const int left = inset - scroll_;

  // The selection fill is drawn before the text so the glyphs stay on top, and it shows only while
  // the field is focused.
  if (Focused() && SelLength() > 0) {
    const int from = canvas.TextWidth(text.substr(0, SelStart()));
    const int to = canvas.TextWidth(text.substr(0, SelStart() + SelLength()));
    canvas.Brush().Color = kSelectionColor;
    canvas.FillRect(Rect(left + from, top, left + to, top + textHeight));
  }
  canvas.TextOut(left, top, text);
  if (Focused()) {
    canvas.Pen().Color = Font().Color();
    canvas.Pen().Style = psSolid;
    canvas.Pen().Width = 1;
    canvas.MoveTo(left + caretX, top);
    canvas.LineTo(left + caretX, top + textHeight);
  }
  if (BorderStyle == ebsSingle) {
    // A clear brush makes Rectangle draw only the grey outline, over the text.
    canvas.Brush().Style = bsClear;
    canvas.Pen().Color = clGray;
    canvas.Rectangle(client);
  }
}
