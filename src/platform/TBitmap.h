// An in-memory bitmap with the class library's pixel formats and its drawing canvas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/PixelMemory.h"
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

  // Copies size, format and pixels; fires OnChange. The pixels are shared until either bitmap
  // is written to (a writable ScanLine copies them first), so assigning a picture is cheap and
  // the two still never see each other's drawing. A pointer from a writable ScanLine is only
  // good until the bitmap is next assigned from or to.
  void Assign(const TBitmap& source);
  // Takes over `bytes` (width * height rows of 4 bytes) as the pixels of a pf32bit bitmap of
  // that size; fires OnChange. For decoders, which fill a block of their own.
  void AdoptPixels(int width, int height, platform::PixelMemory bytes);
  // Gives the bitmap its size now and its pixels when they are first needed: `decode` runs at
  // the first access to the pixels (through this bitmap or any that shares them) and returns
  // width * height rows of 4 bytes as AdoptPixels takes them, or nullptr for a picture that
  // turned out damaged (its pixels are then transparent). A pf32bit bitmap; fires OnChange. So a
  // picture that is never shown is never decoded.
  using PixelDecoder = std::function<platform::PixelMemory()>;
  void DeferPixels(int width, int height, PixelDecoder decode);
  // Starts the decoding of deferred pixels now on a thread of its own (the first use waits for
  // it): for a picture the first frame shows, decoded while the program builds the rest. Does
  // nothing for pixels that are there already.
  void DecodeAhead();

  // The pixels as a handle for caches that want to hand the same pixels to later bitmaps
  // without keeping them alive: ShowPixels makes this bitmap share them (as Assign does) while
  // any bitmap still holds them, and returns false once they are gone. Pixels handed out so are
  // never drawn on in place: drawing copies them first, even in their last holder.
  class PixelBlock;
  struct PixelHandle {
    int width = 0;
    int height = 0;
    TPixelFormat format = pfDevice;
    std::weak_ptr<const PixelBlock> pixels;
  };
  PixelHandle Handle() const;
  bool ShowPixels(const PixelHandle& handle);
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
  // Null when empty; shared with other bitmaps after Assign or ShowPixels (copy-on-write).
  std::shared_ptr<PixelBlock> pixels_;
  std::unique_ptr<TCanvas> canvas_;
  mutable std::uint64_t version_;
  // Set by every change; the next ContentVersion() turns it into a new version. Kept apart so
  // that ScanLine, called for every row drawn, costs a plain store.
  mutable bool changed_ = false;
  mutable std::uint64_t lastAskedVersion_ = 0;
  mutable std::uint64_t runsVersion_ = 0;
  mutable std::unique_ptr<platform::AlphaRuns> runs_;

  void Touch();
  // Makes pixels_ this bitmap's own before a write.
  void Unshare();
  // Takes the given size as pf32bit and returns the byte count of its pixels.
  std::size_t BecomePf32(int width, int height);
  std::uint8_t* Bytes() const;
};

using TGraphic = TBitmap;
