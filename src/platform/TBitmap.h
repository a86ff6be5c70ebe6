// An in-memory bitmap with the class library's pixel formats and its drawing canvas.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Types.h"

class TCanvas;
namespace platform {
class AlphaRuns;
}

// pfDevice behaves as the 32-bit screen format but is not pf32bit: code that asks for pf32bit
// must set it. pf32bit rows are blue, green, red, alpha; pf24bit rows are blue, green, red.
enum TPixelFormat { pfDevice, pf24bit, pf32bit };

class TBitmap : public TObject {
 public:
  TBitmap();
  TBitmap(int width, int height, TPixelFormat format = pf32bit);
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  // Keeps the overlapping top-left area; new pixels are zero (transparent black).
  void SetSize(int width, int height);
  void SetWidth(int width) { SetSize(width, height_); }
  void SetHeight(int height) { SetSize(width_, height); }

  TPixelFormat PixelFormat() const { return format_; }
  // 32 → 24 drops alpha; 24 → 32 gives alpha 0 (as the desktop API does).
  void SetPixelFormat(TPixelFormat format);
  int BytesPerPixel() const { return format_ == pf24bit ? 3 : 4; }
  int Stride() const { return width_ * BytesPerPixel(); }

  // Row `row` (0 = top); rows are contiguous, Stride() bytes apart.
  std::uint8_t* ScanLine(int row);
  const std::uint8_t* ScanLine(int row) const;

  TCanvas& Canvas();
  const TCanvas& Canvas() const;

  // Copies size, format and pixels; fires OnChange.
  void Assign(const TBitmap& source);
  // Gives up all pixels (0 x 0); fires OnChange.
  void Clear();
  // Fires OnChange; for code that changed pixels through ScanLine and wants listeners to know.
  void Modified();

  // Changes whenever the pixels may have changed: a writable ScanLine (so every drawing call),
  // SetSize, SetPixelFormat, Assign, Clear and Modified. No two bitmaps ever share a value.
  std::uint64_t ContentVersion() const;
  // The alpha runs of a pf32bit bitmap whose pixels are the same as at the previous call, for
  // blends that want to skip its transparent parts; nullptr while the pixels keep changing (a
  // layer repainted for every frame is not worth describing). Main thread only.
  const platform::AlphaRuns* StableAlphaRuns() const;

  // Fired by SetSize, SetPixelFormat, Assign, Clear, Modified and by loading a picture.
  // Drawing on the canvas does not fire it (nothing in the program listens for that).
  TNotifyEvent OnChange;

 private:
  int width_ = 0;
  int height_ = 0;
  TPixelFormat format_ = pfDevice;
  std::vector<std::uint8_t> pixels_;
  std::unique_ptr<TCanvas> canvas_;
  mutable std::uint64_t version_;
  // Set by every change; the next ContentVersion() turns it into a new version. Kept apart so
  // that ScanLine, called for every row drawn, costs a plain store.
  mutable bool changed_ = false;
  mutable std::uint64_t lastAskedVersion_ = 0;
  mutable std::uint64_t runsVersion_ = 0;
  mutable std::unique_ptr<platform::AlphaRuns> runs_;

  void Touch();
};

using TGraphic = TBitmap;
