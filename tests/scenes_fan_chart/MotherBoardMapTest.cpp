// The mini-map: spots and picture per board from a model store written by the test, and the
// marker's glide on virtual time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "FanChartSetup.h"
#include "gui/graphics/Image.h"
#include "gui/widgets/WdgImage.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "scenes/fancontrol/MotherBoardMap.h"

namespace {

namespace fs = std::filesystem;

// Five boards, one per case: three full coordinate pairs under a model folder that has a picture,
// two pairs under a model folder the skin lacks, a count of 4 with only x1/y1 complete, a model
// with no map, and a y1 that is not a number. The count-of-4 board yields a single spot, so spots
// stop at the first incomplete pair.
const char* const kModelStore = R"(<?xml version="1.0" encoding="utf-8"?>
<ModelStore>
  <Model Name="WITH PICTURE">
    <ModelName>VKD</ModelName>
    <MB_Map x1="120" y1="61" x2="4" y2="125" x3="10" y3="20">3</MB_Map>
  </Model>
  <Model Name="WITHOUT PICTURE">
    <ModelName>NoSuchFolder</ModelName>
    <MB_Map x1="5" y1="6" x2="7" y2="8">2</MB_Map>
  </Model>
  <Model Name="COUNT BEYOND PAIRS">
    <ModelName>VKD</ModelName>
    <MB_Map x1="5" y1="6" x2="7">4</MB_Map>
  </Model>
  <Model Name="NO MAP">
    <ModelName>VKD</ModelName>
  </Model>
  <Model Name="NOT A NUMBER">
    <ModelName>VKD</ModelName>
    <MB_Map x1="5" y1="six">1</MB_Map>
  </Model>
</ModelStore>
)";

// The glide checks move virtual time in multiples of this timer step.
constexpr int kTick = MotherBoardMap::kTickMs;

// A program folder of its own: the test's model store beside the build's skin.
class MotherBoardMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent test runs from sharing or deleting each other's folder.
    folder = fs::temp_directory_path() / ("kelvane-minimap-" + std::to_string(getpid()));
    fs::create_directories(folder);
    // Linked rather than copied so the map finds the build's skin pictures under the test folder.
    fs::create_directory_symlink(fs::path(KELVANE_BIN_DIR) / "resource", folder / "resource");
    std::ofstream(folder / "ModelStore.xml") << kModelStore;
    platform::SetProgramFolder(folder);
    // Cleared so the message-box checks see only boxes raised by this test.
    platform::ClearShownMessageBoxes();
    platform::Clock::Settle();
    root.SetBounds(0, 0, 870, 530);
  }
  void TearDown() override {
    // Dropped while the test folder is still the program folder, before that setting is restored
    // and the folder deleted.
    map.reset();
    platform::SetProgramFolder(KELVANE_BIN_DIR);
    fs::remove_all(folder);
  }

  MotherBoardMap& Build(const char* board) {
    // Replaces any earlier map; the narrow ASCII name is widened character by character through
    // the pointer-range constructor.
    map = std::make_unique<MotherBoardMap>(
        root, UnicodeString(board, board + std::char_traits<char>::length(board)));
    return *map;
  }
  TPoint MarkerAt() const { return TPoint{map->Marker().Left(), map->Marker().Top()}; }
  // Spots are relative to the map's origin: (120, 61) lands on (717, 432) and (10, 20) on (607,
  // 391), the root points used by the glide check.
  static TPoint OnRoot(TPoint spot) {
    return TPoint{spot.X + MotherBoardMap::kLeft, spot.Y + MotherBoardMap::kTop};
  }
  bool Gliding() { return map->Agent().GetTimeLine()->Running(); }
  // The size is compared first because SamePixels walks only the expected picture's extent; a
  // failed load is recorded as a test failure.
  static bool ShowsPicture(const MotherBoardMap& map, const char16_t* name) {
    TBitmap expected;
    EXPECT_TRUE(gs::LoadImage(gs::ResourceFolder() + name, expected));
    const TBitmap& shown = map.BoardPicture().Picture();
    return shown.Width() == expected.Width() && shown.Height() == expected.Height() &&
           fan_chart_test::SamePixels(expected, shown);
  }

  fs::path folder;
  gs::GsWidget root;  // declared before the map: the map's pictures live in its tree
  std::unique_ptr<MotherBoardMap> map;
};

TEST_F(MotherBoardMapTest, SpotsAndPicturePerBoard) {
  struct Case {
    const char* board;
    std::vector<TPoint> spots;
    const char16_t* picture;
  };
  // Boards whose model folder has no picture fall back to the shared fan_control picture, and
  // boards without a map or missing from the store take the default spots.
  const Case cases[] = {
      {"WITH PICTURE", {{120, 61}, {4, 125}, {10, 20}}, u"model\\VKD\\small_mb.png"},
      {"WITHOUT PICTURE", {{5, 6}, {7, 8}}, u"fan_control\\small_mb01.png"},
      {"COUNT BEYOND PAIRS", {{5, 6}}, u"model\\VKD\\small_mb.png"},
      {"NO MAP", MotherBoardMap::DefaultSpots(), u"model\\VKD\\small_mb.png"},
      {"NOT LISTED", MotherBoardMap::DefaultSpots(), u"fan_control\\small_mb01.png"},
  };
  for (const Case& c : cases) {
    MotherBoardMap& built = Build(c.board);
    EXPECT_EQ(built.Spots(), c.spots) << c.board;
    EXPECT_TRUE(ShowsPicture(built, c.picture)) << c.board;
    EXPECT_EQ(built.BoardPicture().Left(), 597);
    EXPECT_EQ(built.BoardPicture().Top(), 371);
    // The marker starts on the first spot.
    EXPECT_EQ(MarkerAt(), OnRoot(c.spots[0])) << c.board;
    // Destroyed between cases so each board builds a fresh map in the same root.
    map.reset();
  }
  // Only the unreadable board reports a problem; every case here is read or defaulted silently.
  EXPECT_TRUE(platform::ShownMessageBoxes().empty());
}

TEST_F(MotherBoardMapTest, UnreadableSpotsAreReportedAndTheDefaultsUsed) {
  Build("NOT A NUMBER");
  EXPECT_EQ(map->Spots(), MotherBoardMap::DefaultSpots());
  const auto boxes = platform::ShownMessageBoxes();
  // Exactly one box, and it names the MB_Map element.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].Text.find(u"MB_Map"), std::u16string::npos);
}

TEST_F(MotherBoardMapTest, MarkerGlidesToTheHighlightedSpotAndRests) {
  Build("WITH PICTURE");
  platform::Clock::Advance(10 * kTick);
  EXPECT_EQ(MarkerAt(), OnRoot({120, 61})) << "paused from the start";
  EXPECT_FALSE(Gliding());

  map->Highlight(2);
  // Toward spot 2, x is 717 − 0.4 × 110 = 673 and y is 432 − 0.4 × 41 = 415.6, kept as 415.
  platform::Clock::Advance(kTick);
  // 40 % of the way from (717, 432) to (607, 391), truncated.
  EXPECT_EQ(MarkerAt(), (TPoint{673, 415}));
  // Capped at 20 ticks so a marker that never arrives fails the next check instead of looping
  // forever.
  for (int tick = 0; tick < 20 && MarkerAt() != OnRoot({10, 20}); ++tick)
    platform::Clock::Advance(kTick);
  EXPECT_EQ(MarkerAt(), OnRoot({10, 20}));
  platform::Clock::Advance(kTick);
  EXPECT_FALSE(Gliding()) << "the glide pauses once the marker is on its spot";

  // A new target mid-glide starts from where the marker stands.
  map->Highlight(1);
  platform::Clock::Advance(kTick);
  map->Highlight(0);
  // Taken after one tick toward spot 1, so the 40 % step is measured from a point mid-glide.
  const TPoint from = MarkerAt();
  platform::Clock::Advance(kTick);
  const TPoint target = OnRoot({120, 61});
  EXPECT_EQ(MarkerAt(), (TPoint{static_cast<int>(from.X + 0.4 * (target.X - from.X)),
                                static_cast<int>(from.Y + 0.4 * (target.Y - from.Y))}));
}

TEST_F(MotherBoardMapTest, HighlightingTheSpotItShowsOrNoSpotChangesNothing) {
  Build("WITH PICTURE");
  map->Highlight(0);
  platform::Clock::Advance(kTick);
  EXPECT_EQ(MarkerAt(), OnRoot({120, 61}));
  EXPECT_FALSE(Gliding()) << "paused again after one tick";
  ASSERT_NE(map->Agent().Current(), nullptr) << "the glide stays the agent's job";

  // Below zero, one past the last of the three spots, and far beyond: none of them starts a glide.
  for (int index : {-1, 3, 99}) {
    map->Highlight(index);
    EXPECT_FALSE(Gliding()) << index;
  }
  platform::Clock::Advance(5 * kTick);
  EXPECT_EQ(MarkerAt(), OnRoot({120, 61}));
}

TEST_F(MotherBoardMapTest, ShowAndHideBothPictures) {
  Build("WITH PICTURE");
  map->Hide();
  EXPECT_FALSE(map->BoardPicture().Visible());
  EXPECT_FALSE(map->Marker().Visible());
  map->Show();
  EXPECT_TRUE(map->BoardPicture().Visible());
  EXPECT_TRUE(map->Marker().Visible());
  // The marker lies over the board picture.
  const auto& children = root.Children();
  EXPECT_LT(std::find(children.begin(), children.end(), &map->BoardPicture()),
            std::find(children.begin(), children.end(), &map->Marker()));
}

}  // namespace
