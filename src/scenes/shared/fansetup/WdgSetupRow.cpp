/*
 * Draws one row of the fan setup list. Three child labels carry the text, while Paint draws the
 * background picture and the state mark from the shared pictures. The text setters change a
 * label's caption and colour. SetMark and SetSelected invalidate the row only when the value
 * actually changes. The getters read the captions back from the labels.
 */
#include "scenes/shared/fansetup/WdgSetupRow.h"

#include "gui/widgets/WdgLabel.h"
#include "scenes/shared/fansetup/FanSetupPictures.h"

namespace {

// Colours are 0x00BBGGRR.
constexpr TColor kNameColour = 0xFFFFFF;
constexpr TColor kFoundColour = 0xFFD0B1;   // #B1D0FF, the skin's value blue
constexpr TColor kMutedColour = 0x948779;   // #79879A, steel
constexpr TColor kPlacedColour = 0xFECB4B;  // #4BCBFE, the accent
constexpr int kTextLeft = 26;               // right of the mark
constexpr int kHeaderWidth = 64;

// Makes a fixed-size, vertically centred label in Verdana at the given pixel size, with
// IgnoreMouse set; SetParent hands it to the row's widget tree.
gs::WdgLabel* AddLabel(gs::GsWidget* row, const TRect& box, int pixels, bool bold, TColor colour) {
  auto* label = new gs::WdgLabel();
  label->SetParent(row);
  label->SetAutoSize(false);
  label->SetBounds(box.Left, box.Top, box.Width(), box.Height());
  label->SetLayout(tlCenter);
  label->IgnoreMouse = true;
  TFont& font = label->TextEffect().Font();
  font.SetName("Verdana");
  font.SetHeight(-pixels);
  font.SetColor(colour);
  if (bold) font.SetStyle(TFontStyles{fsBold});
  return label;
}

}  // namespace

WdgSetupRow::WdgSetupRow(const FanSetupPictures& pictures, int output)
    : pictures_(pictures), output_(output) {
  SetBounds(0, 0, kWidth, kHeight);
  // The text column runs from kTextLeft up to the header column with 6 pixels between: 258 - 26 -
  // 64 - 6 = 162 pixels wide.
  const int textWidth = kWidth - kTextLeft - kHeaderWidth - 6;
  name_ = AddLabel(this, Bounds(kTextLeft, 2, textWidth, 16), 11, true, kNameColour);
  found_ = AddLabel(this, Bounds(kTextLeft, 17, textWidth, 15), 10, false, kFoundColour);
  // The header sits 6 pixels in from the right edge, at x = 258 - 64 - 6 = 188, and is
  // right-justified so that short names end at the same place.
  header_ = AddLabel(this, Bounds(kWidth - kHeaderWidth - 6, 3, kHeaderWidth, 16), 10, true,
                     kPlacedColour);
  header_->SetAlignment(taRightJustify);
}

void WdgSetupRow::SetName(const UnicodeString& name) { name_->SetCaption(name); }

void WdgSetupRow::SetFound(const UnicodeString& found, bool muted) {
  // The colour is set on every call, so a row reused for another output does not keep the previous
  // output's grey.
  found_->TextEffect().Font().SetColor(muted ? kMutedColour : kFoundColour);
  found_->SetCaption(found);
  found_->Invalidate();
}

void WdgSetupRow::SetHeader(const UnicodeString& header, bool byUser) {
  header_->TextEffect().Font().SetColor(byUser ? kPlacedColour : kMutedColour);
  header_->SetCaption(header);
  header_->Invalidate();
}

void WdgSetupRow::SetMark(Mark mark) {
  // Repaints only on a real change.
  if (mark == mark_) return;
  mark_ = mark;
  Invalidate();
}

void WdgSetupRow::SetSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  Invalidate();
}

const UnicodeString& WdgSetupRow::Name() const { return name_->Caption(); }
const UnicodeString& WdgSetupRow::Found() const { return found_->Caption(); }
const UnicodeString& WdgSetupRow::Header() const { return header_->Caption(); }

void WdgSetupRow::Paint(TBitmap& target, const TRect& area) {
  // Selection wins over hover; hover changes repaint through DoMouseEnter and DoMouseLeave.
  const TBitmap& background = selected_   ? pictures_.rowSelected
                              : Hovered() ? pictures_.rowHovered
                                          : pictures_.rowNormal;
  DrawGraphic(target, area, background);
  const TBitmap* mark = nullptr;
  switch (mark_) {
    case Mark::None:
      break;
    case Mark::Waiting:
      mark = &pictures_.markWaiting;
      break;
    case Mark::Testing:
      mark = &pictures_.markTesting;
      break;
    case Mark::Done:
      mark = &pictures_.markDone;
      break;
  }
  // The mark is drawn 6 pixels from the left and centred vertically: a picture 16 pixels high
  // lands at (34 - 16) / 2 = 9. With no mark, only the background is drawn.
  if (mark != nullptr)
    DrawGraphic(target, Bounds(6, (kHeight - mark->Height()) / 2, mark->Width(), mark->Height()),
                *mark);
}
