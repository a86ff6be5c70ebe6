// Breaking text into the lines the desktop DrawText would show: "&" prefixes, line breaks, word
// wrapping at spaces, expanded tabs and end ellipses. Measuring is handed in, so the layout
// works for any font and can be checked with a fixed-width measure.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct TextLine {
  std::u32string text;  // what is drawn: prefixes resolved, ellipsis applied, no line breaks
  int width = 0;        // pixels, tabs expanded
  int underlined = -1;  // index in `text` of the character a "&" prefix underlines, or -1
};

struct TextLayoutOptions {
  unsigned format = 0;  // DT_* flags
  int maxWidth = 0;     // the rectangle's width (wrapping and ellipsis)
  int tabWidth = 0;     // pixels between tab stops (with DT_EXPANDTABS)
};

class TextLayout {
 public:
  using Advance = std::function<int(char32_t)>;

  TextLayout(Advance advance, TextLayoutOptions options);

  // The lines of `text`; none for an empty text.
  std::vector<TextLine> Lines(std::u32string_view text) const;

  // The pen position after `c` when it starts at `x` on a line (tabs jump to the next stop).
  int Step(char32_t c, int x) const;
  int Width(std::u32string_view text) const;

 private:
  void Wrap(const TextLine& paragraph, std::vector<TextLine>& out) const;
  void AddEllipsis(TextLine& line) const;

  Advance advance_;
  TextLayoutOptions options_;
};

// UTF-16 (unpaired surrogates become U+FFFD) and UTF-8 as code points.
std::u32string ToCodePoints(std::u16string_view text);
std::u32string ToCodePoints(std::string_view text);

}  // namespace platform
