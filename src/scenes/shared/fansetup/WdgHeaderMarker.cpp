/*
 * Builds the marker for one fan header on the board picture: a fixed-size square centred on the
 * header, plus a label plate placed on the board beside it. The marker paints one of the shared
 * pictures chosen by its look. Hovering or being a drop target swaps in the hovered picture,
 * unless the marker is Testing. The plate and its centred label are separate widgets on the board,
 * so hiding the marker must also hide the plate, which SetVisible does.
 */
#include "scenes/shared/fansetup/WdgHeaderMarker.h"

#include "gui/graphics/Image.h"
#include "gui/widgets/WdgImage.h"
#include "gui/widgets/WdgLabel.h"
#include "scenes/shared/fansetup/FanSetupPictures.h"

namespace {

constexpr TColor kNoteColour = 0xF0F0F0;
constexpr int kPlateGap = -8;  // the plate tucks under the marker's glow

}  // namespace

WdgHeaderMarker::WdgHeaderMarker(const FanSetupPictures& pictures, gs::GsWidget& board, int index,
                                 TPoint centre, const UnicodeString& headerName, PlateSide side)
    : pictures_(pictures), index_(index) {
  // The plate is a child of the board, not of the marker, so it can be wider than the marker's
  // square and sit outside it.
  plate_ = new gs::WdgImage();
  gs::LoadImage(gs::ResourceFolder() + u"fan_setup\\label_plate.png", plate_->Picture());
  plate_->SetParent(&board);
  plate_->IgnoreMouse = true;
  plate_->SetLeft(centre.X - plate_->Width() / 2);
  // The negative gap pulls the plate up by 8 pixels into the marker's edge.
  plate_->SetTop(centre.Y + kSize / 2 + kPlateGap);
  // Headers along the board's lower edge keep their plate on the picture.
  if (side == PlateSide::Above || plate_->Top() + plate_->Height() > board.Height())
    plate_->SetTop(centre.Y - kSize / 2 - plate_->Height() - kPlateGap);

  // The label fills the plate and centres the text both ways. It ignores the mouse so hovering
  // over the plate does not steal hover from the board.
  note_ = new gs::WdgLabel();
  note_->SetParent(plate_);
  note_->SetAutoSize(false);
  note_->SetBounds(0, 0, plate_->Width(), plate_->Height());
  note_->SetAlignment(taCenter);
  note_->SetLayout(tlCenter);
  note_->IgnoreMouse = true;
  TFont& font = note_->TextEffect().Font();
  font.SetName("Verdana");
  font.SetHeight(-9);
  font.SetColor(kNoteColour);
  note_->SetCaption(headerName);

  SetParent(&board);
  SetBounds(centre.X - kSize / 2, centre.Y - kSize / 2, kSize, kSize);
}

void WdgHeaderMarker::SetLook(Look look) {
  // Repaints only on a real change, so callers can set the look on every poll.
  if (look == look_) return;
  look_ = look;
  Invalidate();
}

void WdgHeaderMarker::SetNote(const UnicodeString& note) {
  if (note == note_->Caption()) return;
  note_->SetCaption(note);
}

const UnicodeString& WdgHeaderMarker::Note() const { return note_->Caption(); }

void WdgHeaderMarker::SetDropTarget(bool target) {
  if (target == dropTarget_) return;
  dropTarget_ = target;
  Invalidate();
}

void WdgHeaderMarker::SetVisible(bool visible) {
  GsWidget::SetVisible(visible);
  plate_->SetVisible(visible);
}

void WdgHeaderMarker::Paint(TBitmap& target, const TRect& area) {
  const TBitmap* picture = &pictures_.headerQuiet;
  switch (look_) {
    case Look::Quiet:
      picture = &pictures_.headerQuiet;
      break;
    case Look::Placed:
      picture = &pictures_.headerPlaced;
      break;
    case Look::NoFan:
      picture = &pictures_.headerNoFan;
      break;
    case Look::Testing:
      picture = &pictures_.headerTesting;
      break;
  }
  // Under the pointer or a dragged fan, every header lights up the same way, so the user sees
  // where a drop would land.
  if ((Hovered() || dropTarget_) && look_ != Look::Testing) picture = &pictures_.headerHovered;
  DrawGraphic(target, area, *picture);
}
