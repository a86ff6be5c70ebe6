#include "scenes/shared/LedDigit.h"

#include <array>
#include <cstdio>

#include "gui/graphics/Image.h"
#include "gui/util/GsAssert.h"
#include "gui/widgets/WdgImage.h"
#include "core/support/TextConversion.h"

namespace {

using GlyphSet = std::array<TBitmap, kLedGlyphCount>;

void LoadGlyphSet(const UnicodeString& folder, GlyphSet& set) {
  for (int digit = 0; digit <= 9; ++digit) {
    char name[8];
    std::snprintf(name, sizeof name, "%02d.png", digit);
    gs::LoadImage(folder + core::Utf8ToUtf16(name), set[digit]);
  }
  gs::LoadImage(folder + u"-.png", set[kLedMinus]);
  // The blank glyph is a transparent picture of the minus sign's size, so a blanked position
  // keeps its place.
  set[kLedBlank].SetPixelFormat(pf32bit);
  set[kLedBlank].SetSize(set[kLedMinus].Width(), set[kLedMinus].Height());
  gs::LoadImage(folder + u"point.png", set[kLedPoint]);
}

// The three sets, loaded by the first digit and kept for the life of the process (main thread
// only, as all widgets are).
class GlyphSets {
 public:
  static const GlyphSets& Shared() {
    static const GlyphSets sets;
    return sets;
  }
  const TBitmap& Glyph(int colour, int glyph) const { return sets_[colour][glyph]; }

 private:
  GlyphSets() {
    const UnicodeString folder = gs::ResourceFolder();
    LoadGlyphSet(folder + u"Number\\", sets_[kLedNormal]);
    LoadGlyphSet(folder + u"Number\\Red\\", sets_[kLedRed]);
    LoadGlyphSet(folder + u"Number\\Yellow\\", sets_[kLedYellow]);
  }

  std::array<GlyphSet, 3> sets_;
};

}  // namespace

LedDigit::LedDigit(gs::GsWidget* parent, int left, int top) : image(new gs::WdgImage()) {
  GS_ASSERT(parent != nullptr);
  GlyphSets::Shared();  // the first digit loads the sets, not the first paint or value
  image->IgnoreMouse = true;
  image->SetAutoSize(true);
  image->SetParent(parent);
  image->SetLeft(left);
  image->SetTop(top);
  ShowGlyph(0, kLedNormal);
}

bool LedDigit::ShowGlyph(int glyph, int colour) {
  GS_ASSERT(glyph >= 0 && glyph < kLedGlyphCount);
  if (colour != kLedRed && colour != kLedYellow) colour = kLedNormal;
  if (glyph == shownGlyph && colour == shownColour) return false;
  shownGlyph = glyph;
  shownColour = colour;
  image->Picture().Assign(GlyphSets::Shared().Glyph(colour, glyph));
  return true;
}
