/*
 * Draws a slider whose thumb is a child button moving along a track picture. The track is filled
 * from the left up to the thumb, and a value label sits to the right. Thumb mouse events go to the
 * scroll-bar base, which asks TrackLength, DragPointToTrack and BeginDrag for its numbers and
 * moves the thumb through SetThumbPos. Changed sets the label through ShowValue before the base
 * tells listeners. ColourLabel sets the label colour from the enabled and full states.
 */
#include "scenes/shared/WdgTrackSlider.h"

#include <algorithm>

#include "gui/graphics/Compositing.h"
#include "gui/graphics/Image.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgLabel.h"

WdgTrackSlider::WdgTrackSlider(const TrackSliderSkin& skin)
    : travel(skin.travel),
      filledExtra(skin.filledExtra),
      disabledLabelColour(skin.disabledLabelColour) {
  // The load order follows the TrackPicture indices: empty, filled, empty disabled, filled
  // disabled.
  for (std::size_t i = 0; i < trackPictures.size(); ++i)
    gs::LoadImage(gs::ResourceFolder() + skin.tracks[i], trackPictures[i]);
  const TBitmap& track = trackPictures[kEmpty];
  SetBounds(0, 0, track.Width(), track.Height());

  thumb = gs::CreateButton(skin.thumb);
  thumb->SetParent(this);
  thumb->SetLeft(0);
  thumb->SetTop(0);
  // The thumb's press, move and release go to the scroll-bar base's drag handling.
  thumb->OnMouseDown = [this](gs::GsWidget* sender, TMouseButton button, TShiftState shift, int x,
                              int y) { ThumbMouseDown(sender, button, shift, x, y); };
  thumb->OnMouseMove = [this](gs::GsWidget* sender, TShiftState shift, int x, int y) {
    ThumbMouseMove(sender, shift, x, y);
  };
  thumb->OnMouseUp = [this](gs::GsWidget* sender, TMouseButton button, TShiftState shift, int x,
                            int y) { ThumbMouseUp(sender, button, shift, x, y); };

  valueLabel = new gs::WdgLabel();
  valueLabel->SetParent(this);
  valueLabel->SetAutoSize(false);
  // Example: a track 200 wide with labelLeft 122 gives a width of 80, so the label spans pixels
  // 122 to 202, two past the track's right edge.
  valueLabel->SetBounds(skin.labelLeft, 0, track.Width() - (skin.labelLeft - 2), track.Height());
  valueLabel->IgnoreMouse = true;
  TFont& font = valueLabel->TextEffect().Font();
  font.SetName("Arial");
  font.SetHeight(-11);
  ColourLabel();
}

int WdgTrackSlider::ThumbPos() const { return thumb->Left(); }

// Example: travel 118 with a thumb 14 wide gives 104 pixels of movement.
int WdgTrackSlider::TrackLength() { return travel - thumb->Width(); }

// Example: a press at x 5 on a thumb at left 30 stores offset 5. A move reported at x 15 then
// gives 15 + 30 - 5 = 40, so the thumb moves 10 pixels with the mouse.
int WdgTrackSlider::DragPointToTrack(int x, int) { return x + thumb->Left() - dragOffset; }

// ThumbPos equals thumb->Left(), so the offset is the press point within the thumb.
void WdgTrackSlider::BeginDrag(int x, int) { dragOffset = x + thumb->Left() - ThumbPos(); }

// The whole slider is repainted because the filled part of the track ends at the thumb.
void WdgTrackSlider::SetThumbPos(int pixel) {
  if (pixel == thumb->Left()) return;
  thumb->SetLeft(pixel);
  Invalidate();
}

void WdgTrackSlider::Changed() {
  // The label first, so whoever listens to OnChange reads the new value off the slider.
  ShowValue();
  TrWdgCustomScrollBar::Changed();
}

void WdgTrackSlider::SetFull(bool value) {
  if (value == full) return;
  full = value;
  ColourLabel();
}

void WdgTrackSlider::SetEnabled(bool enabled) {
  TrWdgCustomScrollBar::SetEnabled(enabled);
  thumb->SetEnabled(enabled);
  ColourLabel();
}

// Returns early when the colour already matches, which avoids a repaint.
void WdgTrackSlider::ColourLabel() {
  TColor colour = disabledLabelColour;
  if (Enabled()) colour = full ? kFullColour : kValueColour;
  if (valueLabel->TextEffect().Font().Color() == colour) return;
  valueLabel->TextEffect().Font().SetColor(colour);
  valueLabel->Invalidate();
}

void WdgTrackSlider::Paint(TBitmap& target, const TRect& area) {
  const bool enabled = Enabled();
  const TBitmap& empty = trackPictures[enabled ? kEmpty : kEmptyDisabled];
  const TBitmap& filled = trackPictures[enabled ? kFilled : kFilledDisabled];
  const int thumbPos = ThumbPos();
  // At pixel 0 no filled part is drawn, even when filledExtra is above 0.
  if (thumbPos == 0) {
    DrawGraphic(target, area, empty);
    return;
  }
  // Example: thumb at 50 and filledExtra 4 fill pixels 0 to 54; the clamp keeps that end within
  // the slider's width.
  const int filledEnd = std::clamp(thumbPos + filledExtra, 0, Width());
  gs::AlphaBlendOnto(target, TRect{area.Left, area.Top, area.Left + filledEnd, area.Top + Height()},
                     filled, TPoint{0, 0}, 255);
  // The rest of the track comes from the empty picture, read from the thumb's position on.
  gs::AlphaBlendOnto(
      target, TRect{area.Left + filledEnd, area.Top, area.Left + Width(), area.Top + Height()},
      empty, TPoint{thumbPos, 0}, 255);
}

// The base moves the thumb. The repaint redraws the fill for the new position.
void WdgTrackSlider::DoMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TrackMouseDown(button, shift, x, y);
  Invalidate();
}
