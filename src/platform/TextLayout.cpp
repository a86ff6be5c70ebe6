/*
 * Turns code points into the lines DrawText would draw, measuring with an advance function that is
 * handed in. Lines resolves "&" prefixes over the whole text first. It then splits at line breaks
 * unless DT_SINGLELINE and wraps each paragraph under DT_WORDBREAK. Last it measures every line
 * and, outside DT_CALCRECT, shortens over-wide ones with an ellipsis. Slice carries each line's
 * underline index along, so the mark stays on its character.
 */
#include "platform/TextLayout.h"

#include "core/support/TextConversion.h"
#include "platform/Types.h"

namespace platform {
namespace {

// Resolves "&" prefixes: "&&" is a literal "&", "&x" draws x underlined, a final "&" is dropped.
TextLine WithoutPrefixes(std::u32string_view text, bool keepPrefixes) {
  TextLine line;
  line.text.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (keepPrefixes || text[i] != U'&') {
      line.text += text[i];
      continue;
    }
    if (i + 1 == text.size()) break;
    ++i;
    // Example: "a&&b&c" becomes "a&bc" with underlined 3, the c.
    if (text[i] != U'&') line.underlined = static_cast<int>(line.text.size());
    line.text += text[i];
  }
  return line;
}

// Cuts `line` to [from, to), moving its underline mark along.
TextLine Slice(const TextLine& line, std::size_t from, std::size_t to) {
  TextLine part;
  part.text = line.text.substr(from, to - from);
  // An underline outside [from, to), or -1, leaves the part at -1.
  if (line.underlined >= static_cast<int>(from) && line.underlined < static_cast<int>(to)) {
    part.underlined = line.underlined - static_cast<int>(from);
  }
  return part;
}

}  // namespace

TextLayout::TextLayout(Advance advance, TextLayoutOptions options)
    : advance_(std::move(advance)), options_(options) {}

int TextLayout::Step(char32_t c, int x) const {
  if (c == U'\t' && (options_.format & DT_EXPANDTABS) && options_.tabWidth > 0) {
    // Example: with tabWidth 32, a tab at x 40 goes to 64, and at exactly 64 it goes to 96, so a
    // tab always moves the pen.
    return (x / options_.tabWidth + 1) * options_.tabWidth;
  }
  return x + advance_(c);
}

int TextLayout::Width(std::u32string_view text) const {
  int x = 0;
  for (char32_t c : text) x = Step(c, x);
  return x;
}

std::vector<TextLine> TextLayout::Lines(std::u32string_view text) const {
  std::vector<TextLine> lines;
  if (text.empty()) return lines;
  const TextLine all = WithoutPrefixes(text, (options_.format & DT_NOPREFIX) != 0);
  // A text that is only a final "&" resolves to nothing and gives no lines.
  if (all.text.empty()) return lines;

  std::vector<TextLine> paragraphs;
  if (options_.format & DT_SINGLELINE) {
    paragraphs.push_back(all);
  } else {
    // "\r\n", "\n" and "\r" end a line; a break at the very end adds no empty line.
    std::size_t start = 0;
    for (std::size_t i = 0; i < all.text.size(); ++i) {
      const char32_t c = all.text[i];
      if (c != U'\n' && c != U'\r') continue;
      paragraphs.push_back(Slice(all, start, i));
      // A "\r\n" pair counts as one break. Example: "a\r\nb\n" gives the paragraphs "a" and "b",
      // while "\n\n" keeps an empty one between.
      if (c == U'\r' && i + 1 < all.text.size() && all.text[i + 1] == U'\n') ++i;
      start = i + 1;
    }
    if (start < all.text.size()) paragraphs.push_back(Slice(all, start, all.text.size()));
  }

  for (const TextLine& paragraph : paragraphs) {
    if (options_.format & DT_WORDBREAK) {
      Wrap(paragraph, lines);
    } else {
      lines.push_back(paragraph);
    }
  }
  for (TextLine& line : lines) {
    line.width = Width(line.text);
    // Widths are taken after wrapping, so the ellipsis test sees each wrapped line. DT_CALCRECT
    // always measures lines unshortened.
    if ((options_.format & DT_END_ELLIPSIS) && !(options_.format & DT_CALCRECT) &&
        line.width > options_.maxWidth) {
      AddEllipsis(line);
    }
  }
  return lines;
}

// Greedy wrapping at spaces, as the desktop API does it: spaces may hang past the edge, the
// spaces at a break are dropped, and a word wider than the line stays whole on its own line.
void TextLayout::Wrap(const TextLine& paragraph, std::vector<TextLine>& out) const {
  const std::u32string& text = paragraph.text;
  if (text.empty()) {
    out.push_back(paragraph);
    return;
  }
  std::size_t start = 0;
  while (start < text.size()) {
    int x = 0;
    std::size_t breakAt = std::u32string::npos;  // first space after the line's last word
    std::size_t end = text.size(), next = text.size();
    for (std::size_t i = start; i < text.size(); ++i) {
      const char32_t c = text[i];
      if (c == U' ') {
        // Only a space right after a non-space is a break point, so leading spaces never produce
        // an empty line.
        if (i > start && text[i - 1] != U' ') breakAt = i;
        x = Step(c, x);
        continue;
      }
      const int after = Step(c, x);
      // Only a non-space that overflows while a break exists ends the line. Example: advance 10,
      // maxWidth 30, "ab cd": c would reach 40, so the line is "ab" and the next starts at "cd".
      if (after > options_.maxWidth && breakAt != std::u32string::npos) {
        end = breakAt;
        next = breakAt;
        while (next < text.size() && text[next] == U' ') ++next;
        break;
      }
      x = after;
    }
    // With no break taken, end and next stay at the paragraph's end, and the rest becomes one
    // line.
    out.push_back(Slice(paragraph, start, end));
    start = next;
  }
}

void TextLayout::AddEllipsis(TextLine& line) const {
  const std::u32string dots = U"...";
  const int dotsWidth = Width(dots);
  std::size_t keep = 0;
  // Keeps the longest prefix that fits together with the dots. Example: advance 10, maxWidth 45,
  // "abcdef" gives "a..." (40). If the dots alone overflow, keep is 0.
  for (int x = 0; keep < line.text.size(); ++keep) {
    const int after = Step(line.text[keep], x);
    if (after + dotsWidth > options_.maxWidth) break;
    x = after;
  }
  line.text = line.text.substr(0, keep) + dots;
  // A mark on a character cut away is dropped instead of pointing into the dots.
  if (line.underlined >= static_cast<int>(keep)) line.underlined = -1;
  line.width = Width(line.text);
}

std::u32string ToCodePoints(std::u16string_view text) {
  std::u32string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // A high surrogate followed by a low one combines. Example: D83D DE00 gives 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600.
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      result += static_cast<char32_t>(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit < 0xE000) {
      // Any surrogate left unpaired, high or low, becomes U+FFFD.
      result += U'\uFFFD';
    } else {
      result += unit;
    }
  }
  return result;
}

std::u32string ToCodePoints(std::string_view text) { return ToCodePoints(core::Utf8ToUtf16(text)); }

}  // namespace platform
