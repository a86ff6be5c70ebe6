// The looks a skinned control can show, indexing its state bitmaps and caption effects.
#pragma once

namespace gs {

enum GsLook : int {
  lookRaised = 0,  // normal
  lookSunken = 1,  // pressed
  lookHovered = 2,
  lookDisabled = 3,
  lookFocused = 4,  // only the VCL-hosted button shows the last two
  lookActive = 5,
};
inline constexpr int kLookCount = 6;

// Looks outside the known ones count as raised.
inline int NormalizedLook(int look) { return look >= 0 && look < kLookCount ? look : lookRaised; }

}  // namespace gs
