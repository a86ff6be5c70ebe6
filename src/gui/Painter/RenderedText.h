// What a text painter's scratch layer was last rendered from. A caption is painted on every frame
// but rarely changes; a painter that finds the same text, size, format, font and effect as last
// time composites the layer it already has instead of rasterizing (and glowing) it again.
#pragma once

#include <string>
#include <string_view>

#include "platform/TFont.h"
#include "platform/Types.h"

namespace gs {

struct RenderedText {
  std::u16string text;
  int width = 0;
  int height = 0;
  unsigned format = 0;
  std::string fontName;
  int fontHeight = 0;
  TColor fontColor = 0;
  int fontStyle = 0;
  // The glow, for halo layers (all zero for plain text).
  int radius = 0;
  int spread = 0;
  int opacity = 0;
  bool premultiplied = false;
  TColor glowColor = 0;

  bool operator==(const RenderedText&) const = default;

  static RenderedText Of(std::u16string_view text, int width, int height, unsigned format,
                         const TFont& font) {
    RenderedText made;
    made.text.assign(text);
    made.width = width;
    made.height = height;
    made.format = format;
    made.fontName = font.Name();
    made.fontHeight = font.Height();
    made.fontColor = font.Color();
    for (const TFontStyle style : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
      if (font.Style().Contains(style)) made.fontStyle |= 1 << style;
    return made;
  }
};

}  // namespace gs
