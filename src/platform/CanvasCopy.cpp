// The canvas's copies between bitmaps: opaque byte copies (stretched or not) and the system
// alpha blend.
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/AlphaRuns.h"
#include "platform/ClippedSurface.h"
#include "platform/TBitmap.h"
#include "platform/TCanvas.h"

using platform::ClippedSurface;

namespace {

// Colour bytes always travel; alpha only between 4-byte formats (a 3-byte source gives alpha 0,
// as the desktop API's 24-to-32-bit copy does).
void CopyPixel(std::uint8_t* to, int toBpp, const std::uint8_t* from, int fromBpp) {
  to[0] = from[0];
  to[1] = from[1];
  to[2] = from[2];
  if (toBpp == 4) to[3] = fromBpp == 4 ? from[3] : 0;
}

// Copies `sourceRect` of `source` onto `dest` (device coordinates), nearest-neighbour when the
// sizes differ. Pixels whose source lies outside the source bitmap are left alone.
void CopyPixels(ClippedSurface& surface, const TRect& dest, const TBitmap& source,
                const TRect& sourceRect) {
  if (dest.IsEmpty() || sourceRect.IsEmpty() || source.Empty()) return;
  // A copy within one bitmap reads from a snapshot, so overlapping areas come out right.
  std::optional<TBitmap> snapshot;
  const TBitmap* from = &source;
  if (&source == &surface.Bitmap()) {
    snapshot.emplace();
    snapshot->Assign(source);
    from = &*snapshot;
  }

  const TRect visible = platform::IntersectRect(dest, surface.Box());
  if (visible.IsEmpty()) return;
  const int dw = dest.Width(), dh = dest.Height();
  const int sw = sourceRect.Width(), sh = sourceRect.Height();
  const int toBpp = surface.Bitmap().BytesPerPixel(), fromBpp = from->BytesPerPixel();

  // Source column of each visible destination column (sampled at pixel centres), -1 outside.
  std::vector<int> columns(visible.Width());
  for (int x = visible.Left; x < visible.Right; ++x) {
    const long long offset = x - dest.Left;
    const int column = sourceRect.Left + static_cast<int>((2 * offset + 1) * sw / (2LL * dw));
    columns[x - visible.Left] = column >= 0 && column < from->Width() ? column : -1;
  }
  const bool straight = sw == dw && sh == dh && toBpp == fromBpp;
  for (int y = visible.Top; y < visible.Bottom; ++y) {
    const long long offset = y - dest.Top;
    const int row = sourceRect.Top + static_cast<int>((2 * offset + 1) * sh / (2LL * dh));
    if (row < 0 || row >= from->Height()) continue;
    const std::uint8_t* sourceRow = from->ScanLine(row);
    std::uint8_t* targetRow = surface.Bitmap().ScanLine(y);
    if (straight) {
      // Same size and format: the inside run is one block copy.
      int first = 0;
      while (first < visible.Width() && columns[first] < 0) ++first;
      int last = first;
      while (last < visible.Width() && columns[last] >= 0) ++last;
      if (first < last) {
        std::memcpy(targetRow + (visible.Left + first) * toBpp,
                    sourceRow + columns[first] * fromBpp,
                    static_cast<std::size_t>(last - first) * toBpp);
      }
      continue;
    }
    for (int i = 0; i < visible.Width(); ++i) {
      if (columns[i] < 0) continue;
      CopyPixel(targetRow + (visible.Left + i) * toBpp, toBpp, sourceRow + columns[i] * fromBpp,
                fromBpp);
    }
  }
}

std::uint8_t BlendChannel(unsigned src, unsigned dst, unsigned k, unsigned sak) {
  const unsigned value = (src * k * 255 + dst * (255 * 255 - sak) + 32512) / 65025;
  return static_cast<std::uint8_t>(std::min(255u, value));
}

// With k = 255 the blend rule splits exactly: src * 255 * 255 is a multiple of 65025, so
//   out = min(255, src + (dst * (255 - sa) * 255 + 32512) / 65025)
// and the second term equals dst * (255 - sa) / 255 rounded to nearest, which
// (t + t / 256) / 256 with t = dst * (255 - sa) + 128 gives exactly for all byte values.
unsigned ScaledByInverse(unsigned dst, unsigned inverse) {
  const unsigned t = dst * inverse + 128;
  return (t + (t >> 8)) >> 8;
}

void BlendPixelFullStrength(std::uint8_t* to, const std::uint8_t* from) {
  const unsigned inverse = 255 - from[3];
  for (int channel = 0; channel < 4; ++channel)
    to[channel] = static_cast<std::uint8_t>(
        std::min(255u, from[channel] + ScaledByInverse(to[channel], inverse)));
}

#if defined(__SSE2__)
// Four pixels of the rule above at once, in 16-bit lanes; the saturating byte add is the min.
__m128i BlendFourFullStrength(__m128i src, __m128i dst) {
  const __m128i zero = _mm_setzero_si128();
  __m128i alpha = _mm_srli_epi32(src, 24);
  alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 8));
  alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
  const __m128i inverse = _mm_xor_si128(alpha, _mm_set1_epi8(static_cast<char>(0xFF)));
  const __m128i bias = _mm_set1_epi16(128);
  auto scaled = [&](__m128i d, __m128i i) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(d, i), bias);
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
  };
  const __m128i low = scaled(_mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi8(inverse, zero));
  const __m128i high = scaled(_mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi8(inverse, zero));
  return _mm_adds_epu8(src, _mm_packus_epi16(low, high));
}
#endif

// One row of the blend with per-pixel alpha, k = 255, 4-byte pixels on both sides. Groups of
// transparent black pixels leave the target alone and groups of opaque ones replace it (both
// exact cases of the rule).
void BlendRowFullStrength(std::uint8_t* t, const std::uint8_t* s, int width) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; x + 4 <= width; x += 4) {
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x * 4));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(src, zero)) == 0xFFFF) continue;
    __m128i* to = reinterpret_cast<__m128i*>(t + x * 4);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(src, alphaMask), alphaMask)) == 0xFFFF) {
      _mm_storeu_si128(to, src);
      continue;
    }
    _mm_storeu_si128(to, BlendFourFullStrength(src, _mm_loadu_si128(to)));
  }
#endif
  for (; x < width; ++x) {
    const std::uint8_t* from = s + x * 4;
    std::uint8_t* to = t + x * 4;
    std::uint32_t pixel;
    std::memcpy(&pixel, from, 4);
    if (pixel == 0) continue;
    if (from[3] == 255)
      std::memcpy(to, from, 4);
    else
      BlendPixelFullStrength(to, from);
  }
}

// The same row through the source's runs: columns [sx, sx + width) of `sourceRow` onto `t`.
// Transparent columns are not read at all, opaque runs are copied whole.
void BlendRowByRuns(std::uint8_t* t, const std::uint8_t* sourceRow, int sx, int width,
                    const platform::AlphaRuns::Run* run, const platform::AlphaRuns::Run* end) {
  const int stop = sx + width;
  for (; run != end && run->begin < stop; ++run) {
    const int from = std::max(run->begin, sx), to = std::min(run->end, stop);
    if (from >= to) continue;
    std::uint8_t* target = t + (from - sx) * 4;
    const std::uint8_t* source = sourceRow + from * 4;
    if (run->kind == platform::AlphaRuns::Kind::kOpaque)
      std::memcpy(target, source, static_cast<std::size_t>(to - from) * 4);
    else
      BlendRowFullStrength(target, source, to - from);
  }
}

}  // namespace

void TCanvas::Draw(int x, int y, const TBitmap& source) {
  ClippedSurface surface(target_, clip_);
  const TRect dest = Bounds(x + origin_.X, y + origin_.Y, source.Width(), source.Height());
  CopyPixels(surface, dest, source, TRect{0, 0, source.Width(), source.Height()});
}

void TCanvas::StretchDraw(const TRect& dest, const TBitmap& source) {
  ClippedSurface surface(target_, clip_);
  CopyPixels(surface, platform::OffsetRect(dest, origin_), source,
             TRect{0, 0, source.Width(), source.Height()});
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect) {
  ClippedSurface surface(target_, clip_);
  // The source area is in the source canvas's logical coordinates; its clip does not apply.
  CopyPixels(surface, platform::OffsetRect(dest, origin_), source.target_,
             platform::OffsetRect(sourceRect, source.origin_));
}

void TCanvas::AlphaBlend(const TRect& dest, const TBitmap& source, TPoint sourceOrigin,
                         TBlendFunction blend) {
  ClippedSurface surface(target_, clip_);
  const TRect& box = surface.Box();
  TRect d = platform::OffsetRect(dest, origin_);
  int sx = sourceOrigin.X, sy = sourceOrigin.Y;
  // Cut the destination to the clip box and the source to what exists, moving the other along.
  if (d.Left < box.Left) {
    sx += box.Left - d.Left;
    d.Left = box.Left;
  }
  if (sx < 0) {
    d.Left -= sx;
    sx = 0;
  }
  if (d.Top < box.Top) {
    sy += box.Top - d.Top;
    d.Top = box.Top;
  }
  if (sy < 0) {
    d.Top -= sy;
    sy = 0;
  }
  d.Right = std::min(d.Right, box.Right);
  d.Bottom = std::min(d.Bottom, box.Bottom);
  d.Right = std::min(d.Right, d.Left + std::max(0, source.Width() - sx));
  d.Bottom = std::min(d.Bottom, d.Top + std::max(0, source.Height() - sy));
  if (d.IsEmpty()) return;

  std::optional<TBitmap> snapshot;
  const TBitmap* from = &source;
  if (&source == &target_) {
    snapshot.emplace();
    snapshot->Assign(source);
    from = &*snapshot;
  }
  const int toBpp = target_.BytesPerPixel(), fromBpp = from->BytesPerPixel();
  const bool sourceAlpha = blend.SourceHasAlpha && fromBpp == 4;
  const unsigned k = blend.ConstantAlpha;
  const int width = d.Width();
  if (sourceAlpha && toBpp == 4 && k == 255) {
    // The common case of skins and layers, per-pixel alpha at full strength, on whole pixels.
    // A picture that stays the same between frames is walked by its runs.
    const platform::AlphaRuns* runs = from->StableAlphaRuns();
    for (int y = d.Top; y < d.Bottom; ++y) {
      const int row = sy + (y - d.Top);
      std::uint8_t* t = target_.ScanLine(y) + d.Left * 4;
      if (runs != nullptr)
        BlendRowByRuns(t, from->ScanLine(row), sx, width, runs->RowBegin(row), runs->RowEnd(row));
      else
        BlendRowFullStrength(t, from->ScanLine(row) + sx * 4, width);
    }
    return;
  }
  for (int y = d.Top; y < d.Bottom; ++y) {
    const std::uint8_t* s = from->ScanLine(sy + (y - d.Top)) + sx * fromBpp;
    std::uint8_t* t = target_.ScanLine(y) + d.Left * toBpp;
    for (int x = 0; x < width; ++x, s += fromBpp, t += toBpp) {
      const unsigned sa = sourceAlpha ? s[3] : 255;
      // Two exact shortcuts of the rule below, for the pixels that make up most of a frame:
      // a fully transparent black pixel leaves the target as it is, and an opaque one at full
      // strength replaces it.
      if (sa == 0 && s[0] == 0 && s[1] == 0 && s[2] == 0) continue;
      if (sa == 255 && k == 255) {
        t[0] = s[0];
        t[1] = s[1];
        t[2] = s[2];
        if (toBpp == 4) t[3] = 255;
        continue;
      }
      const unsigned sak = sa * k;
      t[0] = BlendChannel(s[0], t[0], k, sak);
      t[1] = BlendChannel(s[1], t[1], k, sak);
      t[2] = BlendChannel(s[2], t[2], k, sak);
      if (toBpp == 4) t[3] = BlendChannel(sa, t[3], k, sak);
    }
  }
}
