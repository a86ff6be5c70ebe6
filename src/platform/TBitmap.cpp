#include "platform/TBitmap.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <future>
#include <limits>
#include <new>

#include "platform/AlphaRuns.h"
#include "platform/TCanvas.h"

namespace {

int BytesPerPixelOf(TPixelFormat format) { return format == pf24bit ? 3 : 4; }

std::size_t PixelBytes(int width, int height, TPixelFormat format) {
  auto w = static_cast<std::size_t>(width);
  auto h = static_cast<std::size_t>(height);
  auto bpp = static_cast<std::size_t>(BytesPerPixelOf(format));
  // Two ints times four can wrap a 64-bit size; such a bitmap could never be allocated anyway.
  if (w != 0 && h > std::numeric_limits<std::size_t>::max() / w / bpp) throw std::bad_alloc();
  return w * h * bpp;
}

// Versions count up across all bitmaps, so a value never comes back, not even for a new bitmap
// at a freed one's address. 0 is never handed out.
std::uint64_t NextVersion() {
  static std::atomic<std::uint64_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

// One bitmap's pixels: `size` bytes of rows as the owning bitmaps' width, height and format say.
// A block made from a decoder holds no bytes until they are first asked for.
class TBitmap::PixelBlock {
 public:
  enum class Fill { kZero, kUninitialized };
  PixelBlock(std::size_t size, Fill fill)
      : size_(size), bytes_(platform::AllocatePixelMemory(size, fill == Fill::kZero)) {}
  PixelBlock(std::size_t size, platform::PixelMemory bytes)
      : size_(size), bytes_(std::move(bytes)) {}
  PixelBlock(std::size_t size, PixelDecoder decode) : size_(size), decode_(std::move(decode)) {}

  std::size_t Size() const { return size_; }
  // Once handed out as a handle, a block is never written in place: a cache may show it to the
  // next bitmap that asks for the same picture even while no bitmap holds it but one.
  void Publish() const { published_ = true; }
  bool Published() const { return published_; }
  void DecodeAhead() {
    if (bytes_ != nullptr || !decode_) return;
    // Shared, as a decoder must be copyable; the future waits for the thread when it goes.
    auto decoding = std::make_shared<std::future<platform::PixelMemory>>(
        std::async(std::launch::async, std::move(decode_)));
    decode_ = [decoding] { return decoding->get(); };
  }
  std::uint8_t* Bytes() const {
    if (bytes_ == nullptr) {
      // Taken out first: a decoder that throws is not run again, the pixels stay transparent.
      const PixelDecoder decode = std::move(decode_);
      decode_ = nullptr;
      bytes_ = decode ? decode() : nullptr;
      if (bytes_ == nullptr) bytes_ = platform::AllocatePixelMemory(size_, true);
    }
    return bytes_.get();
  }

 private:
  std::size_t size_;
  mutable platform::PixelMemory bytes_;
  mutable PixelDecoder decode_;
  mutable bool published_ = false;
};

namespace {

std::shared_ptr<TBitmap::PixelBlock> NewBlock(std::size_t size, TBitmap::PixelBlock::Fill fill) {
  if (size == 0) return nullptr;
  return std::make_shared<TBitmap::PixelBlock>(size, fill);
}

}  // namespace

TBitmap::TBitmap() : canvas_(std::make_unique<TCanvas>(*this)), version_(NextVersion()) {}

TBitmap::TBitmap(int width, int height, TPixelFormat format)
    : format_(format), canvas_(std::make_unique<TCanvas>(*this)), version_(NextVersion()) {
  assert(width >= 0 && height >= 0);
  width_ = width < 0 ? 0 : width;
  height_ = height < 0 ? 0 : height;
  pixels_ = NewBlock(PixelBytes(width_, height_, format_), PixelBlock::Fill::kZero);
}

TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int width, int height) {
  assert(width >= 0 && height >= 0);
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  if (width == width_ && height == height_) return;

  std::shared_ptr<PixelBlock> resized =
      NewBlock(PixelBytes(width, height, format_), PixelBlock::Fill::kZero);
  const int bpp = BytesPerPixel();
  const int keptRowBytes = std::min(width, width_) * bpp;
  const int keptRows = std::min(height, height_);
  for (int row = 0; row < keptRows && keptRowBytes > 0; ++row) {
    std::memcpy(resized->Bytes() + static_cast<std::size_t>(row) * width * bpp,
                Bytes() + static_cast<std::size_t>(row) * Stride(), keptRowBytes);
  }
  pixels_ = std::move(resized);
  width_ = width;
  height_ = height;
  Modified();
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == format_) return;
  const int oldBpp = BytesPerPixel();
  const int newBpp = BytesPerPixelOf(format);
  if (oldBpp != newBpp) {
    std::shared_ptr<PixelBlock> converted =
        NewBlock(PixelBytes(width_, height_, format), PixelBlock::Fill::kZero);
    const std::size_t count = static_cast<std::size_t>(width_) * height_;
    const std::uint8_t* from = Bytes();
    std::uint8_t* to = count == 0 ? nullptr : converted->Bytes();
    // Only blue, green and red travel; a new alpha channel starts at 0 as the desktop API leaves
    // it.
    for (std::size_t i = 0; i < count; ++i, from += oldBpp, to += newBpp) {
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
    pixels_ = std::move(converted);
  }
  format_ = format;
  Modified();
}

std::uint8_t* TBitmap::ScanLine(int row) {
  assert(row >= 0 && row < height_);
  Touch();
  Unshare();
  return Bytes() + static_cast<std::size_t>(row) * Stride();
}

const std::uint8_t* TBitmap::ScanLine(int row) const {
  assert(row >= 0 && row < height_);
  return Bytes() + static_cast<std::size_t>(row) * Stride();
}

TCanvas& TBitmap::Canvas() { return *canvas_; }
const TCanvas& TBitmap::Canvas() const { return *canvas_; }

void TBitmap::Assign(const TBitmap& source) {
  if (&source != this) {
    width_ = source.width_;
    height_ = source.height_;
    format_ = source.format_;
    pixels_ = source.pixels_;
  }
  Modified();
}

std::size_t TBitmap::BecomePf32(int width, int height) {
  assert(width >= 0 && height >= 0);
  width_ = width < 0 ? 0 : width;
  height_ = height < 0 ? 0 : height;
  format_ = pf32bit;
  return PixelBytes(width_, height_, format_);
}

void TBitmap::AdoptPixels(int width, int height, platform::PixelMemory bytes) {
  const std::size_t size = BecomePf32(width, height);
  pixels_ = size == 0 ? nullptr : std::make_shared<PixelBlock>(size, std::move(bytes));
  Modified();
}

void TBitmap::DeferPixels(int width, int height, PixelDecoder decode) {
  const std::size_t size = BecomePf32(width, height);
  pixels_ = size == 0 ? nullptr : std::make_shared<PixelBlock>(size, std::move(decode));
  Modified();
}

void TBitmap::DecodeAhead() {
  if (pixels_ != nullptr) pixels_->DecodeAhead();
}

TBitmap::PixelHandle TBitmap::Handle() const {
  if (pixels_ != nullptr) pixels_->Publish();
  return PixelHandle{width_, height_, format_, pixels_};
}

bool TBitmap::ShowPixels(const PixelHandle& handle) {
  std::shared_ptr<const PixelBlock> shown = handle.pixels.lock();
  if (shown == nullptr) return false;
  width_ = handle.width;
  height_ = handle.height;
  format_ = handle.format;
  // The block is written only after Unshare has copied it.
  pixels_ = std::const_pointer_cast<PixelBlock>(std::move(shown));
  Modified();
  return true;
}

void TBitmap::Clear() {
  width_ = 0;
  height_ = 0;
  pixels_.reset();
  Modified();
}

void TBitmap::Unshare() {
  if (pixels_ == nullptr || (pixels_.use_count() == 1 && !pixels_->Published())) return;
  auto own = NewBlock(pixels_->Size(), PixelBlock::Fill::kUninitialized);
  std::memcpy(own->Bytes(), pixels_->Bytes(), pixels_->Size());
  pixels_ = std::move(own);
}

std::uint8_t* TBitmap::Bytes() const { return pixels_ == nullptr ? nullptr : pixels_->Bytes(); }

void TBitmap::Touch() { changed_ = true; }

std::uint64_t TBitmap::ContentVersion() const {
  if (changed_) {
    version_ = NextVersion();
    changed_ = false;
  }
  return version_;
}

const platform::AlphaRuns* TBitmap::StableAlphaRuns() const {
  if (format_ != pf32bit || Empty()) return nullptr;
  const std::uint64_t version = ContentVersion();
  if (runs_ != nullptr && runsVersion_ == version) return runs_.get();
  if (lastAskedVersion_ != version) {
    lastAskedVersion_ = version;
    return nullptr;
  }
  runs_ = std::make_unique<platform::AlphaRuns>(*this);
  runsVersion_ = version;
  return runs_.get();
}

void TBitmap::Modified() {
  Touch();
  if (OnChange) OnChange(this);
}
