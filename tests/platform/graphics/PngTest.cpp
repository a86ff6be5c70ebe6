/*
 * Checks platform::SavePng, LoadPng and LoadPngDeferred against files written by SavePng itself or
 * by libpng's simplified writer. Each test gets its own empty folder under the system temporary
 * directory, named after the process and the test, and TearDown removes it again. Loaded pictures
 * are expected as premultiplied 32-bit BGRA whatever the stored layout; deferred loading checks
 * the file at once and decodes on first pixel access or through DecodeAhead. Malformed input is
 * made by cutting a good file, flipping bytes in it or rewriting its size, with the IHDR checksum
 * recomputed by Crc32 so only the intended field is wrong.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "PixelAssertions.h"
#include "platform/Png.h"
#include "platform/TBitmap.h"

namespace {

namespace fs = std::filesystem;

class PngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep concurrent runs and separate tests from sharing a folder.
    folder_ = fs::temp_directory_path() /
              ("kelvane-png-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path File(const std::string& name) const { return folder_ / name; }

  fs::path WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(File(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return File(name);
  }

  static std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  // A picture in any PNG layout, written by libpng's own simple writer.
  fs::path WriteWithLibpng(const std::string& name, png_uint_32 format, int width, int height,
                           const void* pixels, const void* colormap = nullptr,
                           int colormapEntries = 0) const {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    image.colormap_entries = colormapEntries;
    // A row stride of 0 lets libpng take packed rows, and 0 for convert_to_8bit keeps 16-bit data
    // at 16 bits; a failed write is recorded without stopping the test, and the path is returned
    // either way.
    EXPECT_TRUE(png_image_write_to_file(&image, File(name).c_str(), 0, pixels, 0, colormap))
        << image.message;
    return File(name);
  }

  fs::path folder_;
};

TEST_F(PngTest, SavedPicturesLoadBackUnchanged) {
  TBitmap picture(16, 16, pf32bit);
  unsigned seed = 12345;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // A fixed-seed linear congruential generator, so every run uses the same pixels.
      seed = seed * 1103515245 + 12345;
      // Column 0 is fully transparent and column 1 fully opaque, so both alpha extremes are always
      // present; other columns take the seed's top byte.
      const int a = (x == 0) ? 0 : (x == 1) ? 255 : static_cast<int>(seed >> 24);
      // Premultiplied colours never exceed their alpha.
      const int blue = static_cast<int>((seed >> 8) & 0xFF),
                green = static_cast<int>((seed >> 16) & 0xFF);
      // Each colour is scaled by alpha; red rises with the row, from 0 at y 0 to a at y 15.
      SetPixel(picture, x, y, {a * blue / 255, a * green / 255, a * y / 15, a});
    }
  }
  const fs::path file = File("round.png");
  ASSERT_TRUE(platform::SavePng(file, picture));

  TBitmap loaded;
  int changes = 0;
  loaded.OnChange = [&](TObject*) { ++changes; };
  const platform::PngResult result = platform::LoadPng(file, loaded);
  ASSERT_TRUE(result) << result.error;
  // Loading replaces the bitmap with a single OnChange notification.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(loaded.PixelFormat(), pf32bit);
  ASSERT_EQ(loaded.Width(), 16);
  ASSERT_EQ(loaded.Height(), 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(PixelAt(loaded, x, y), PixelAt(picture, x, y)) << x << "," << y;
}

TEST_F(PngTest, OpaqueFormatsSaveWithoutAlpha) {
  for (TPixelFormat format : {pf24bit, pfDevice}) {
    TBitmap picture(2, 1, format);
    SetPixel(picture, 0, 0, {10, 20, 30, 0});  // pfDevice's fourth byte is not alpha
    SetPixel(picture, 1, 0, {40, 50, 60, 0});
    ASSERT_TRUE(platform::SavePng(File("opaque.png"), picture));
    TBitmap loaded;
    ASSERT_TRUE(platform::LoadPng(File("opaque.png"), loaded));
    // The loaded picture is 32-bit and opaque, so alpha reads 255 whatever the fourth byte held.
    EXPECT_EQ(PixelAt(loaded, 0, 0), (Bytes{10, 20, 30, 255}));
    EXPECT_EQ(PixelAt(loaded, 1, 0), (Bytes{40, 50, 60, 255}));
  }
}

TEST_F(PngTest, EveryLayoutLoadsAsPremultipliedBgra) {
  const std::uint8_t rgba[] = {50, 100, 200, 128};  // straight red, green, blue, alpha
  const std::uint8_t greyAlpha[] = {255, 51};
  // 128 * 257 puts 128 in both bytes of the 16-bit sample, so the expected 8-bit grey is 128,
  // opaque.
  const std::uint16_t grey16[] = {128 * 257};
  const std::uint8_t index[] = {1};
  // Entry 0 is fully transparent and entry 1 repeats the rgba pixel; index 1 selects it, so this
  // case expects the same bytes as rgba.
  const std::uint8_t palette[] = {0, 0, 0, 0, 50, 100, 200, 128};  // RGBA entries

  struct {
    const char* name;
    fs::path file;
    Bytes expected;
  } cases[] = {
      {"rgba", WriteWithLibpng("rgba.png", PNG_FORMAT_RGBA, 1, 1, rgba), {100, 50, 25, 128}},
      {"grey with alpha",
       WriteWithLibpng("ga.png", PNG_FORMAT_GA, 1, 1, greyAlpha),
       {51, 51, 51, 51}},
      {"16-bit grey",
       WriteWithLibpng("grey16.png", PNG_FORMAT_LINEAR_Y, 1, 1, grey16),
       {128, 128, 128, 255}},
      {"palette with transparency",
       WriteWithLibpng("palette.png", PNG_FORMAT_RGBA_COLORMAP, 1, 1, index, palette, 2),
       {100, 50, 25, 128}},
  };
  // Premultiplying rgba: blue 200 at alpha 128 gives 200 * 128 / 255 = 100.4, stored as 100, while
  // green gives 50 and red 25.
  for (const auto& c : cases) {
    TBitmap loaded;
    const platform::PngResult result = platform::LoadPng(c.file, loaded);
    ASSERT_TRUE(result) << c.name << ": " << result.error;
    EXPECT_EQ(PixelAt(loaded, 0, 0), c.expected) << c.name;

    for (const bool ahead : {false, true}) {
      TBitmap deferred;
      ASSERT_TRUE(platform::LoadPngDeferred(c.file, deferred)) << c.name;
      // DecodeAhead decodes early; without it the PixelAt below triggers decoding, and Width and
      // PixelFormat are already known before either.
      if (ahead) deferred.DecodeAhead();
      EXPECT_EQ(deferred.Width(), 1);
      EXPECT_EQ(deferred.PixelFormat(), pf32bit);
      EXPECT_EQ(PixelAt(deferred, 0, 0), c.expected)
          << c.name << (ahead ? ", decoded on another thread" : ", decoded at first use");
    }
  }
}

TEST_F(PngTest, ADeferredPictureIsTheFileAsItWasWhenLoaded) {
  TBitmap picture(2, 1, pf32bit);
  SetPixel(picture, 1, 0, {10, 20, 30, 255});
  ASSERT_TRUE(platform::SavePng(File("kept.png"), picture));
  TBitmap deferred;
  ASSERT_TRUE(platform::LoadPngDeferred(File("kept.png"), deferred));
  TBitmap shared;
  // shared is assigned before anything is decoded, and the file is deleted before either bitmap is
  // read, so both must decode from data taken at load time.
  shared.Assign(deferred);
  fs::remove(File("kept.png"));
  EXPECT_EQ(PixelAt(shared, 1, 0), (Bytes{10, 20, 30, 255}));
  EXPECT_EQ(PixelAt(deferred, 1, 0), (Bytes{10, 20, 30, 255}));
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the reflected
    // CRC-32 polynomial of PNG chunks is applied only then; the initial and final inversion follow
    // the same standard.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

void PutBigEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  // Most significant byte first, as PNG stores integers.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Changes the IHDR's size and fixes its checksum, so only the size is wrong.
std::vector<std::uint8_t> WithSize(std::vector<std::uint8_t> png, std::uint32_t width,
                                   std::uint32_t height) {
  PutBigEndian(png, 16, width);
  PutBigEndian(png, 20, height);
  // After the 8-byte signature and 4-byte length the chunk type starts at 12 and its 13 data bytes
  // at 16, width at 16 and height at 20; the CRC at 29 covers type and data, 17 bytes from 12.
  PutBigEndian(png, 29, Crc32(png.data() + 12, 17));
  return png;
}

TEST_F(PngTest, MalformedFilesFailCleanlyNamingTheFile) {
  TBitmap picture(32, 32, pf32bit);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      SetPixel(picture, x, y, {x * 7 % 256, y * 5 % 256, (x ^ y) * 3 % 256, 255});
  ASSERT_TRUE(platform::SavePng(File("good.png"), picture));
  const std::vector<std::uint8_t> good = ReadBytes(File("good.png"));
  // The file must reach well past the IHDR so the cuts below fall where their names say.
  ASSERT_GT(good.size(), 60u);
  auto cut = [&](std::size_t size) {
    return std::vector<std::uint8_t>(good.begin(), good.begin() + size);
  };
  std::vector<std::uint8_t> badCrc = good;
  // Byte 18 lies inside the width field and is changed without fixing the checksum.
  badCrc[18] ^= 0x01;

  struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"wrong signature", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}},
      {"shorter than a signature", {0x89, 'P', 'N'}},
      {"signature only", cut(8)},
      {"cut inside the header", cut(20)},
      {"cut inside the image data", cut(good.size() / 2)},
      {"damaged header checksum", badCrc},
      {"huge width and height", WithSize(good, 100000, 100000)},
      {"too many pixels", WithSize(good, 16000, 16000)},
      {"zero width", WithSize(good, 0, 32)},
      {"more rows than the data holds", WithSize(good, 32, 2000)},
      {"larger than a skin can use", WithSize(good, 2049, 16)},
  };
  std::vector<std::uint8_t> badData = good;
  badData[good.size() / 2] ^= 0x10;  // inside the image data: its chunk's CRC no longer matches
  const std::string forged = "more rows than the data holds";

  for (const bool deferred : {false, true}) {
    SCOPED_TRACE(deferred ? "checked now, decoded at first use" : "decoded at once");
    auto load = [deferred](const fs::path& file, TBitmap& dest) {
      return deferred ? platform::LoadPngDeferred(file, dest) : platform::LoadPng(file, dest);
    };
    for (const auto& c : cases) {
      const fs::path file =
          WriteBytes(std::string("bad-") + std::to_string(&c - cases) + ".png", c.bytes);
      // The destination starts as a 3 by 3 picture, so a failure must actively empty it.
      TBitmap dest(3, 3, pf32bit);
      const platform::PngResult result = load(file, dest);
      // c.name is a const char*, so comparing it with the std::string forged compares text, not
      // pointers.
      if (deferred && c.name == forged) {
        // Every chunk is sound; only decoding finds the image stream too short. The picture
        // stays transparent.
        ASSERT_TRUE(result) << result.error;
        EXPECT_EQ(dest.Height(), 2000);
        EXPECT_EQ(PixelAt(dest, 5, 1500), (Bytes{0, 0, 0, 0}));
        continue;
      }
      EXPECT_FALSE(result) << c.name;
      // Each error message contains the full path of the file that failed.
      EXPECT_NE(result.error.find(file.string()), std::string::npos)
          << c.name << ": " << result.error;
      EXPECT_TRUE(dest.Empty()) << c.name;
    }
    TBitmap dest;
    const fs::path damaged = WriteBytes("bad-data.png", badData);
    // Fails in both modes, so the check done at deferred load time also catches a chunk whose CRC
    // does not match.
    EXPECT_FALSE(load(damaged, dest)) << "a damaged byte in the image data";
    EXPECT_TRUE(dest.Empty());
    // A file that does not exist fails with its name in the message.
    const platform::PngResult missing = load(File("missing.png"), dest);
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("missing.png"), std::string::npos);
  }
}

TEST_F(PngTest, FailedSaveLeavesNoFileBehind) {
  TBitmap empty;
  // An empty bitmap cannot be saved, and the error still names the target file.
  const platform::PngResult nothing = platform::SavePng(File("empty.png"), empty);
  EXPECT_FALSE(nothing);
  EXPECT_NE(nothing.error.find("empty.png"), std::string::npos);

  TBitmap picture(1, 1, pf32bit);
  const platform::PngResult noFolder = platform::SavePng(File("no/such/folder.png"), picture);
  EXPECT_FALSE(noFolder);
  EXPECT_NE(noFolder.error.find("folder.png"), std::string::npos);

  ASSERT_TRUE(platform::SavePng(File("kept.png"), picture));
  std::size_t files = 0;
  // Counts every entry in the test folder; the failed saves above must have created nothing.
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) ++files;
  EXPECT_EQ(files, 1u);  // only kept.png: no temporary files left
}

}  // namespace
