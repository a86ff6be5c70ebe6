// One position of an LED number: a picture child of the number widget showing one glyph of the
// three LED glyph sets (normal, red, yellow). The sets are loaded once for the whole program, by
// the first digit made, so changing a digit never touches a file.
#pragma once

namespace gs {
class GsWidget;
class WdgImage;
}  // namespace gs

// Glyphs of a set: 0 to 9, then these.
enum LedGlyph : int { kLedMinus = 10, kLedBlank = 11, kLedPoint = 12, kLedGlyphCount = 13 };
// Colours of the sets; any other colour number means normal.
enum LedColour : int { kLedNormal = 0, kLedRed = 1, kLedYellow = 2 };

// A handle: the picture belongs to the parent widget given at construction, which deletes it.
class LedDigit {
 public:
  // A picture child of `parent` at (left, top), ignoring the mouse, sized to its glyph, showing
  // the normal "0".
  LedDigit(gs::GsWidget* parent, int left, int top);

  // Shows `glyph` (0 to 12) of the set of `colour`; no repaint is requested. True when the
  // picture changed.
  bool ShowGlyph(int glyph, int colour);

  gs::WdgImage* Image() const { return image; }

 private:
  gs::WdgImage* image;
  int shownGlyph = -1;  // what the picture holds, so an unchanged digit copies nothing
  int shownColour = -1;
};
