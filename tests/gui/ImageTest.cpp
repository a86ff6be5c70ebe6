// Loading skin pictures: the resource folder, a good picture, and a missing one (one message,
// empty bitmap, the program goes on).
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "PixelSupport.h"
#include "gui/graphics/Compositing.h"
#include "gui/graphics/Image.h"
#include "gui/widgets/WidgetFactories.h"
#include "platform/MessageBox.h"
#include "platform/Png.h"
#include "platform/ProgramFolder.h"
#include "core/support/TextConversion.h"

namespace gs {
namespace {

namespace fs = std::filesystem;

// A program folder of our own with resource/x/small_n.png (3 x 2, half-transparent red).
class ImageTest : public testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the process id, so separate runs each get their own. The picture
    // is filled with red 128 at alpha 128.
    folder_ = fs::temp_directory_path() / ("kelvane_gui_images_" + std::to_string(::getpid()));
    fs::create_directories(folder_ / "resource" / "x");
    TBitmap picture(3, 2, pf32bit);
    test::Fill(picture, {0, 0, 128, 128});
    ASSERT_TRUE(platform::SavePng(folder_ / "resource" / "x" / "small_n.png", picture));
    platform::SetProgramFolder(folder_);
    // Clearing the recorded message boxes makes each test count only its own.
    platform::ClearShownMessageBoxes();
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

TEST_F(ImageTest, ResourceFolderIsBesideTheProgram) {
  // The expected value is the folder in UTF-16 followed by "/resource\\".
  const UnicodeString expected = core::Utf8ToUtf16(folder_.string()) + u"/resource\\";
  EXPECT_EQ(ResourceFolder(), expected);
}

TEST_F(ImageTest, LoadsAPictureByItsSkinNameInAnyLetterCase) {
  TBitmap picture;
  // Skin names use backslashes and any letter case, yet this one still finds
  // resource/x/small_n.png on disk.
  EXPECT_TRUE(LoadImage(ResourceFolder() + u"X\\Small_N.png", picture));
  EXPECT_EQ(picture.PixelFormat(), pf32bit);
  EXPECT_EQ(picture.Width(), 3);
  EXPECT_EQ(picture.Height(), 2);
  EXPECT_EQ(test::PixelAt(picture, 1, 1), (test::Pixel{0, 0, 128, 128}))
      << "premultiplied as composited";
  EXPECT_TRUE(platform::ShownMessageBoxes().empty());
}

TEST_F(ImageTest, MissingPictureGivesOneMessageAndAnEmptyBitmap) {
  const UnicodeString path = ResourceFolder() + u"x\\missing_n.png";
  TBitmap picture(5, 5, pf32bit);
  EXPECT_FALSE(LoadImage(path, picture));
  EXPECT_TRUE(IsEmptyBitmap(&picture));
  EXPECT_EQ(platform::ShownMessageBoxes(),
            (std::vector<platform::MessageBoxRecord>{
                {u"LoadImage", u"Can not load image " + platform::ProgramFolderWide() +
                                   u"resource/x/missing_n.png"}}))
      << "the message names the file as the file system knows it";
}

TEST_F(ImageTest, ButtonWithAMissingPictureIsReportedOnceAndFallsBack) {
  // The third of the four names is missing, which gives exactly one message. The hovered look then
  // falls back to the same raised bitmap object.
  std::unique_ptr<WdgButton> button(CreateButton({u"x\\small_n.png", u"", u"x\\small_o.png", u""}));
  ASSERT_EQ(platform::ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(platform::ShownMessageBoxes()[0].Text,
            u"Can not load image " + platform::ProgramFolderWide() + u"resource/x/small_o.png");
  EXPECT_EQ(button->Width(), 3) << "sized by the raised picture";
  EXPECT_EQ(button->Height(), 2);
  EXPECT_EQ(&button->Appearance().GetBitmap(lookHovered), &button->Appearance().Raised());
}

// Pictures written in the last moments are decoded afresh every time; aged ones are remembered.
void Age(const fs::path& file) {
  // Moves the write time back one hour, so the loader treats the file as aged.
  fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

TEST_F(ImageTest, APictureLoadedAgainSharesItsPixelsUntilTheFileChanges) {
  const fs::path file = folder_ / "resource" / "x" / "small_n.png";
  Age(file);
  TBitmap first;
  TBitmap second;
  ASSERT_TRUE(LoadImage(ResourceFolder() + u"x\\small_n.png", first));
  ASSERT_TRUE(LoadImage(ResourceFolder() + u"X\\SMALL_N.png", second));
  // Both loads hold the same pixel memory even though the names differ in case.
  EXPECT_EQ(first.Handle().pixels.lock(), second.Handle().pixels.lock()) << "decoded once";
  test::Fill(second, {0, 255, 0, 255});
  EXPECT_EQ(test::PixelAt(first, 0, 0), (test::Pixel{0, 0, 128, 128})) << "drawing copies first";

  TBitmap replaced(4, 1, pf32bit);
  test::Fill(replaced, {255, 0, 0, 255});
  ASSERT_TRUE(platform::SavePng(file, replaced));
  // The file is aged again after the rewrite, so the reload below happens because the file
  // changed, not because it is fresh.
  Age(file);
  TBitmap third;
  ASSERT_TRUE(LoadImage(ResourceFolder() + u"x\\small_n.png", third));
  EXPECT_EQ(third.Width(), 4) << "a changed file is read again";
  EXPECT_EQ(test::PixelAt(third, 3, 0), (test::Pixel{255, 0, 0, 255}));
  // The earlier bitmap keeps the old decoded pixels.
  EXPECT_EQ(first.Width(), 3);
}

TEST_F(ImageTest, DrawingOnALoadedPictureNeverChangesTheNextLoadOfIt) {
  Age(folder_ / "resource" / "x" / "small_n.png");
  TBitmap only;
  ASSERT_TRUE(LoadImage(ResourceFolder() + u"x\\small_n.png", only));
  test::Fill(only, {0, 255, 0, 255});
  TBitmap next;
  ASSERT_TRUE(LoadImage(ResourceFolder() + u"x\\small_n.png", next));
  // Filling the first bitmap must not reach the remembered pixels that the next load uses.
  EXPECT_EQ(test::PixelAt(next, 0, 0), (test::Pixel{0, 0, 128, 128}));
}

TEST_F(ImageTest, APicturePremultipliedAgainIsSharedApartFromThePlainOne) {
  Age(folder_ / "resource" / "x" / "small_n.png");
  TBitmap plain, again, againToo;
  ASSERT_TRUE(LoadImagePremultipliedAgain(ResourceFolder() + u"x\\small_n.png", again));
  ASSERT_TRUE(LoadImage(ResourceFolder() + u"x\\small_n.png", plain));
  ASSERT_TRUE(LoadImagePremultipliedAgain(ResourceFolder() + u"X\\SMALL_N.png", againToo));
  // Premultiplied again, red becomes 128 * 128 / 255 = 64.25, which gives 64.
  EXPECT_EQ(test::PixelAt(again, 2, 1), (test::Pixel{0, 0, 64, 128}));
  EXPECT_EQ(test::PixelAt(plain, 2, 1), (test::Pixel{0, 0, 128, 128}));
  EXPECT_EQ(again.Handle().pixels.lock(), againToo.Handle().pixels.lock()) << "made once";

  TBitmap missing;
  EXPECT_FALSE(LoadImagePremultipliedAgain(ResourceFolder() + u"x\\missing_n.png", missing));
  EXPECT_TRUE(IsEmptyBitmap(&missing));
  // The missing file still gives exactly one message and an empty bitmap.
  EXPECT_EQ(platform::ShownMessageBoxes().size(), 1u);
}

TEST_F(ImageTest, APictureDamagedInPlaceIsReportedWhileAnOldCopyIsStillShown) {
  const fs::path file = folder_ / "resource" / "x" / "small_n.png";
  Age(file);
  TBitmap shown;
  ASSERT_TRUE(LoadImage(ResourceFolder() + u"x\\small_n.png", shown));
  // Cutting the file to 10 bytes damages it in place. Aging it again means the loader must notice
  // the change and not reuse what it remembers.
  std::filesystem::resize_file(file, 10);
  Age(file);
  TBitmap again;
  EXPECT_FALSE(LoadImage(ResourceFolder() + u"x\\small_n.png", again));
  EXPECT_EQ(platform::ShownMessageBoxes().size(), 1u);
}

}  // namespace
}  // namespace gs
