/*
 * Tests the bitmap type's size, pixel format, change notification and pixel sharing, reading and
 * writing pixels through the helpers from PixelAssertions.h, and then the pixel memory allocator.
 * OnChange is counted in several tests to pin down which calls notify: a real change of size or
 * format, Assign, Clear and ShowPixels do, and setting the current size or format again does not.
 * Where a 24-bit pixel is read, the fourth place of the expected bytes holds -1.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "PixelAssertions.h"
#include "platform/TBitmap.h"

namespace {

TEST(Bitmap, NewBitmapIsEmptyDeviceFormatStoredAsFourBytes) {
  TBitmap bitmap;
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(bitmap.PixelFormat(), pfDevice);
  bitmap.SetSize(3, 2);
  EXPECT_EQ(bitmap.BytesPerPixel(), 4);
  // Three pixels of four bytes make 12, and the rows follow each other with no padding.
  EXPECT_EQ(bitmap.Stride(), 12);
  EXPECT_EQ(bitmap.ScanLine(1) - bitmap.ScanLine(0), 12);
  EXPECT_EQ(PixelAt(bitmap, 2, 1), (Bytes{0, 0, 0, 0}));
}

TEST(Bitmap, ResizingKeepsTheTopLeftAndZeroesNewPixels) {
  TBitmap bitmap(2, 2, pf32bit);
  FillBytes(bitmap, {1, 2, 3, 4});
  int changes = 0;
  bitmap.OnChange = [&](TObject*) { ++changes; };

  bitmap.SetSize(3, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(PixelAt(bitmap, 0, 0), (Bytes{1, 2, 3, 4}));
  // FillBytes gave every pixel 1, 2, 3, 4, so both old columns keep those bytes while the new
  // third column is zero.
  EXPECT_EQ(PixelAt(bitmap, 1, 0), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(PixelAt(bitmap, 2, 0), (Bytes{0, 0, 0, 0}));

  bitmap.SetSize(3, 1);  // unchanged: no notification
  bitmap.SetHeight(2);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(PixelAt(bitmap, 0, 1), (Bytes{0, 0, 0, 0}));
}

TEST(Bitmap, FormatChangesConvertPixels) {
  TBitmap bitmap(1, 1, pf32bit);
  SetPixel(bitmap, 0, 0, {10, 20, 30, 40});
  int changes = 0;
  bitmap.OnChange = [&](TObject*) { ++changes; };

  bitmap.SetPixelFormat(pf24bit);  // alpha dropped
  EXPECT_EQ(bitmap.Stride(), 3);
  EXPECT_EQ(PixelAt(bitmap, 0, 0), (Bytes{10, 20, 30, -1}));
  bitmap.SetPixelFormat(pf32bit);  // alpha starts at 0
  EXPECT_EQ(PixelAt(bitmap, 0, 0), (Bytes{10, 20, 30, 0}));
  SetPixel(bitmap, 0, 0, {10, 20, 30, 40});
  bitmap.SetPixelFormat(pfDevice);  // same layout, nothing lost
  bitmap.SetPixelFormat(pf32bit);
  EXPECT_EQ(PixelAt(bitmap, 0, 0), (Bytes{10, 20, 30, 40}));
  bitmap.SetPixelFormat(pf32bit);
  // Four notifications: 32 to 24, 24 to 32, 32 to device and device to 32; setting 32-bit while
  // already 32-bit adds none.
  EXPECT_EQ(changes, 4);
}

TEST(Bitmap, AssignCopiesEverythingAndClearEmpties) {
  TBitmap source(2, 1, pf24bit);
  SetPixel(source, 1, 0, {7, 8, 9, 0});
  TBitmap copy(5, 5, pf32bit);
  int changes = 0;
  copy.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &copy);
    ++changes;
  };
  copy.Assign(source);
  EXPECT_EQ(copy.Width(), 2);
  EXPECT_EQ(copy.Height(), 1);
  EXPECT_EQ(copy.PixelFormat(), pf24bit);
  EXPECT_EQ(PixelAt(copy, 1, 0), (Bytes{7, 8, 9, -1}));

  copy.Clear();
  EXPECT_TRUE(copy.Empty());
  // Assign and Clear notify once each, and the sender is always the copy.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(source.Width(), 2);  // the source is untouched
}

TEST(Bitmap, AssignedPixelsAreSharedUntilEitherSideDraws) {
  TBitmap source(2, 2, pf32bit);
  SetPixel(source, 0, 0, {1, 2, 3, 4});
  TBitmap copy;
  copy.Assign(source);
  SetPixel(copy, 0, 0, {9, 9, 9, 9});
  EXPECT_EQ(PixelAt(source, 0, 0), (Bytes{1, 2, 3, 4})) << "drawing on the copy";

  TBitmap second;
  second.Assign(source);
  SetPixel(source, 1, 1, {5, 5, 5, 5});
  // second still holds the pixels from before the source drew, and the two content versions now
  // differ.
  EXPECT_EQ(PixelAt(second, 1, 1), (Bytes{0, 0, 0, 0})) << "drawing on the source";
  EXPECT_NE(source.ContentVersion(), second.ContentVersion());
}

TEST(Bitmap, APixelHandleShowsThePixelsOnlyWhileABitmapHoldsThem) {
  TBitmap::PixelHandle handle;
  {
    TBitmap holder(3, 1, pf32bit);
    SetPixel(holder, 2, 0, {7, 7, 7, 7});
    handle = holder.Handle();
    TBitmap shown;
    int changes = 0;
    shown.OnChange = [&](TObject*) { ++changes; };
    // holder still keeps the pixels the handle refers to, so showing them succeeds and notifies
    // once.
    ASSERT_TRUE(shown.ShowPixels(handle));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(shown.Width(), 3);
    EXPECT_EQ(shown.PixelFormat(), pf32bit);
    EXPECT_EQ(PixelAt(shown, 2, 0), (Bytes{7, 7, 7, 7}));
    SetPixel(shown, 2, 0, {1, 1, 1, 1});
    EXPECT_EQ(PixelAt(holder, 2, 0), (Bytes{7, 7, 7, 7}));
    // Drawing on the last holder copies the pixels too: the handle never shows the drawing.
    SetPixel(holder, 2, 0, {3, 3, 3, 3});
    TBitmap next;
    // Once holder has drawn, no bitmap keeps the pixels the handle refers to, so a new bitmap
    // cannot show them.
    EXPECT_FALSE(next.ShowPixels(handle));
    EXPECT_EQ(PixelAt(holder, 2, 0), (Bytes{3, 3, 3, 3}));
  }
  TBitmap late(1, 1, pf32bit);
  EXPECT_FALSE(late.ShowPixels(handle));
  EXPECT_EQ(late.Width(), 1) << "left as it was";
}

}  // namespace

namespace {

TEST(PixelMemory, SmallAndLargeBlocksAreZeroedWhenAskedAndWholeToWrite) {
  for (const std::size_t size :
       {std::size_t{16}, std::size_t{1} << 20, (std::size_t{5} << 20) + 3}) {
    SCOPED_TRACE(size);
    platform::PixelMemory block = platform::AllocatePixelMemory(size, true);
    ASSERT_NE(block, nullptr);
    std::size_t nonZero = 0;
    for (std::size_t i = 0; i < size; ++i) nonZero += block[i] != 0;
    EXPECT_EQ(nonZero, 0u);
    std::memset(block.get(), 0xAB, size);  // every byte is ours to write
    if (size >= (std::size_t{1} << 20)) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.get()) % (std::size_t{2} << 20), 0u)
          << "large blocks start on a huge-page boundary";
    }
  }
}

}  // namespace
