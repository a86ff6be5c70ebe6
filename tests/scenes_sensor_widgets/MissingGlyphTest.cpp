// A glyph missing from the skin: reported once while the sets are built, then drawn empty.
// The glyph sets are shared by the whole process, so this runs in a fresh child process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "SkinSetup.h"
#include "gui/widgets/WdgImage.h"
#include "scenes/shared/NumDigits.h"

namespace {

namespace fs = std::filesystem;

// Exit code 0 when the red 7 is the only picture reported and both 7s it shows are empty.
[[noreturn]] void ShowRedSevensFrom(const fs::path& programFolder) {
  platform::SetProgramFolder(programFolder);
  NumDigits first(1, 0);
  first.SetValue(7, kLedRed);
  NumDigits second(1, 0);
  second.SetValue(7, kLedRed);
  const bool reportedOnce = platform::ShownMessageBoxes().size() == 1;
  const bool empty = first.IntegerDigits()[1].Image()->Picture().Empty() &&
                     second.IntegerDigits()[1].Image()->Picture().Empty();
  second.SetValue(8, kLedRed);
  const bool othersLoaded = !second.IntegerDigits()[1].Image()->Picture().Empty();
  fs::remove_all(programFolder);  // this process's own copy
  std::_Exit(reportedOnce && empty && othersLoaded ? 0 : 1);
}

TEST(NumDigitsDeathTest, MissingGlyphIsReportedOnceAndStaysEmpty) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fs::path folder =
      fs::temp_directory_path() / ("kelvane-glyphs-" + std::to_string(getpid()));
  fs::create_directories(folder / "resource");
  fs::copy(fs::path(KELVANE_BIN_DIR) / "resource" / "Number", folder / "resource" / "Number",
           fs::copy_options::recursive);
  ASSERT_TRUE(fs::remove(folder / "resource" / "Number" / "Red" / "07.png"));

  EXPECT_EXIT(ShowRedSevensFrom(folder), ::testing::ExitedWithCode(0),
              "LoadImage\\|Can not load image .*Red.07\\.png");
  fs::remove_all(folder);
}

}  // namespace
