// Hot-spot positions from the model store: counted points, pairs, missing entries and bad numbers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/MessageBox.h"
#include "core/support/TextConversion.h"
#include "scenes/sensor/HotSpotPositions.h"

namespace {

namespace fs = std::filesystem;

// Runs during static initialisation, before any test, so the code under test sees KELVANE_HEADLESS
// from its first call. The bool only gives the lambda a place to run.
const bool kHeadless = [] {
  setenv("KELVANE_HEADLESS", "1", 1);
  return true;
}();

class HotSpotPositionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears earlier boxes so each test checks only the message boxes it causes.
    platform::ClearShownMessageBoxes();
    // The process id keeps runs going at the same time from sharing one store file.
    file = fs::temp_directory_path() / ("kelvane-positions-" + std::to_string(getpid()) + ".xml");
  }
  void TearDown() override { fs::remove(file); }

  // Wraps the given models in a ModelStore root and writes the file. It returns the path in
  // UTF-16, the form the readers take.
  UnicodeString Store(const std::string& models) {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before any read.
    std::ofstream(file) << "<ModelStore>" << models << "</ModelStore>";
    return core::Utf8ToUtf16(file.string());
  }

  fs::path file;
};

// Numbers pair up as x, y and count caps the points. A trailing number without a partner is
// dropped, so {1,2,3} with count 2 gives one point. A count of zero or less gives none.
TEST(CountedPoints, TakesCountPointsAndSkipsIncompleteOnes) {
  EXPECT_EQ(CountedPoints({1, 2, 3, 4, 5, 6}, 3), (std::vector<TPoint>{{1, 2}, {3, 4}, {5, 6}}));
  EXPECT_EQ(CountedPoints({1, 2, 3, 4, 5, 6}, 2), (std::vector<TPoint>{{1, 2}, {3, 4}}));
  EXPECT_EQ(CountedPoints({1, 2, 3}, 2), (std::vector<TPoint>{{1, 2}}));
  EXPECT_TRUE(CountedPoints({1, 2}, 0).empty());
  EXPECT_TRUE(CountedPoints({1, 2}, -4).empty());
  EXPECT_EQ(PairedPoints({1, 2, 3, 4, 5}, 3), (std::vector<TPoint>{{1, 2}, {3, 4}}));
  EXPECT_EQ(PairedPoints({1, 2, 3, 4, 5, 6, 7, 8}, 3),
            (std::vector<TPoint>{{1, 2}, {3, 4}, {5, 6}}));
}

// The model is picked by its Name attribute, so OTHER's sensor is ignored. The six Sensor values
// give three points. FanPos has only four values, so asking for three gives two.
TEST_F(HotSpotPositionsTest, ReadsTheBoardsEntry) {
  const UnicodeString store = Store(
      "<Model Name='OTHER'><ModelName>X</ModelName><Sensor a='9' b='9'>1</Sensor></Model>"
      "<Model Name='BOARD'><ModelName>VKC</ModelName><Sensor p='1' q='2' r='3' s='4' t='5' "
      "u='6'>3</Sensor>"
      "<FanPos a='10' b='20' c='30' d='40'/></Model>");
  const SensorPositions sensors = ReadSensorPositions(store, u"BOARD");
  EXPECT_EQ(sensors.modelName, u"VKC");
  EXPECT_EQ(sensors.points, (std::vector<TPoint>{{1, 2}, {3, 4}, {5, 6}}));
  EXPECT_EQ(ReadFanPositions(store, u"BOARD", 3), (std::vector<TPoint>{{10, 20}, {30, 40}}));
  EXPECT_TRUE(platform::ShownMessageBoxes().empty());
}

TEST_F(HotSpotPositionsTest, NoEntryOrNoElementGivesNoPoints) {
  const UnicodeString store = Store("<Model Name='BOARD'><ModelName>VKB</ModelName></Model>");
  // The model name must match exactly: "board" finds no entry, giving an empty name and no points.
  EXPECT_TRUE(ReadSensorPositions(store, u"board").points.empty());
  EXPECT_EQ(ReadSensorPositions(store, u"board").modelName, u"");
  const SensorPositions noElements = ReadSensorPositions(store, u"BOARD");
  EXPECT_EQ(noElements.modelName, u"VKB");
  EXPECT_TRUE(noElements.points.empty());
  EXPECT_TRUE(ReadFanPositions(store, u"BOARD", 3).empty());
  // A missing store file also gives no points and shows no message box.
  EXPECT_TRUE(ReadFanPositions(u"/nonexistent/ModelStore.xml", u"BOARD", 3).empty());
  EXPECT_TRUE(platform::ShownMessageBoxes().empty());
}

// One value fails as a number, and the whole Sensor then gives no points, though x='1' parsed. The
// single box names both the bad text and the element.
TEST_F(HotSpotPositionsTest, BadNumberIsReportedAndGivesNoPoints) {
  const UnicodeString store = Store(
      "<Model Name='BOARD'><ModelName>VKB</ModelName><Sensor x='1' y='zwei'>1</Sensor></Model>");
  const SensorPositions sensors = ReadSensorPositions(store, u"BOARD");
  EXPECT_EQ(sensors.modelName, u"VKB");
  EXPECT_TRUE(sensors.points.empty());
  const auto shown = platform::ShownMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  const std::string text = core::Utf16ToUtf8(shown[0].Text);
  EXPECT_NE(text.find("zwei"), std::string::npos) << text;
  EXPECT_NE(text.find("Sensor"), std::string::npos) << text;
}

// Unparsable XML gives no points here and shows no box.
TEST_F(HotSpotPositionsTest, MalformedStoreIsLeftToTheDirectorsReport) {
  const UnicodeString store = Store("<Model Name='BOARD'><Sensor>");
  EXPECT_TRUE(ReadSensorPositions(store, u"BOARD").points.empty());
  EXPECT_TRUE(platform::ShownMessageBoxes().empty());
}

}  // namespace
