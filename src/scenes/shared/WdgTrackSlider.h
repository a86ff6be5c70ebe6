// The slider family of the fan settings: a track picture the thumb slides over, filled up to the
// thumb, and a value label right of the track. The weight, duty and overtime sliders differ only
// in their skin and geometry (TrackSliderSkin) and in what their label shows.
//
//   state              | track pictures drawn                  | label colour
//   -------------------+---------------------------------------+-----------------------------
//   enabled            | empty; filled up to the thumb (+extra) | #B1D0FF, #FF8624 while full
//   disabled           | the two "unavailable" pictures        | the skin's disabled colour
//   thumb at pixel 0   | the empty track only                  |
#pragma once

#include <array>

#include "gui/scroll/TrWdgCustomScrollBar.h"
#include "gui/widgets/WidgetFactories.h"
#include "platform/TBitmap.h"

namespace gs {
class WdgButton;
class WdgLabel;
}  // namespace gs

// Skin and geometry of one slider kind. Picture names are relative to the resource folder.
struct TrackSliderSkin {
  // Empty track, filled track, and both again for the disabled slider.
  std::array<UnicodeString, 4> tracks;
  // Thumb looks: normal, pressed, hovered, disabled.
  gs::ButtonPictures thumb;
  int travel = 0;       // track length = travel - thumb width
  int labelLeft = 0;    // the label spans from here to the track picture's right edge + 2
  int filledExtra = 0;  // the filled track reaches thumb position + filledExtra
  TColor disabledLabelColour = 0;
};

class WdgTrackSlider : public gs::TrWdgCustomScrollBar {
 public:
  // Label colours shared by the family (0x00BBGGRR).
  static constexpr TColor kValueColour = 0xFFD0B1;  // #B1D0FF
  static constexpr TColor kFullColour = 0x2486FF;   // #FF8624

  gs::WdgButton& Thumb() const { return *thumb; }
  gs::WdgLabel& ValueLabel() const { return *valueLabel; }
  // Pixel of the thumb's left edge on the track.
  int ThumbPos() const;
  int TrackPixels() { return TrackLength(); }

  // Marks the weights as adding up to 100: the label turns orange while enabled.
  bool Full() const { return full; }
  void SetFull(bool value);

  // The thumb follows, and the label takes its enabled or disabled colour.
  void SetEnabled(bool enabled) override;

 protected:
  // Sized to the empty track picture; position 0, thumb at pixel 0.
  explicit WdgTrackSlider(const TrackSliderSkin& skin);

  // The label text after a change; the base shows nothing.
  virtual void ShowValue() {}

  int TrackLength() override;
  int TrackOrigin() override { return 0; }
  int PointToTrack(int x, int) override { return x; }
  int DragPointToTrack(int x, int y) override;
  void BeginDrag(int x, int y) override;
  void Changed() override;
  int GetThumbPos() override { return ThumbPos(); }
  void SetThumbPos(int pixel) override;

  void Paint(TBitmap& target, const TRect& area) override;
  // A press on the track moves one step toward it.
  void DoMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  void ColourLabel();

  enum TrackPicture { kEmpty = 0, kFilled = 1, kEmptyDisabled = 2, kFilledDisabled = 3 };
  std::array<TBitmap, 4> trackPictures;
  gs::WdgButton* thumb;      // child: owned by the widget tree
  gs::WdgLabel* valueLabel;  // child
  int dragOffset = 0;
  bool full = false;
  int travel;
  int filledExtra;
  TColor disabledLabelColour;
};
