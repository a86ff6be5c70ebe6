// The model store as it lands in the program folder: every board entry is complete, its
// counts agree with its attributes, and its spots fall on that board's pictures.
#include "PngFile.h"
#include "ResourcePath.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// The build's program folder; both the model store and the resource tree are read from under it.
const std::filesystem::path binDir = KELVANE_BIN_DIR;

// Accepts only text that is wholly one decimal int: "12" and "-3" pass, while "", " 12", "+5" and
// "12x" give nullopt because `from_chars` fails or stops before the end.
std::optional<int> toInt(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Collects every attribute of the element as an int, in document order. A non-numeric value
// records a failure and counts as 0, so the later x,y pairs keep their positions. A missing
// element has no attributes and gives an empty list.
std::vector<int> attributeValues(const pugi::xml_node& element) {
  std::vector<int> values;
  for (const pugi::xml_attribute& a : element.attributes()) {
    const auto v = toInt(a.value());
    EXPECT_TRUE(v.has_value()) << element.name() << " attribute " << a.name() << " = " << a.value();
    values.push_back(v.value_or(0));
  }
  return values;
}

struct Size {
  std::uint32_t width = 0, height = 0;
};

// A picture that cannot be found or read records a failure and yields 0x0, which makes the spot
// checks against it fail rather than crash.
Size pictureSize(const std::string& name) {
  const auto path = resolveResource(binDir / "resource", name);
  EXPECT_TRUE(path.has_value()) << name;
  if (!path) return {};
  const PngFile png = readPng(*path);
  EXPECT_TRUE(png.ok) << png.error;
  return {png.width, png.height};
}

// Spots are top-left corners of pictures of `spot` size that must lie on the picture.
void expectSpotsInside(const std::vector<int>& values, std::size_t count, Size picture, Size spot,
                       const char* what) {
  // Stops at `count` or at the last complete pair, whichever comes first: with count 12 and only 5
  // values, just spots 0 and 1 are checked.
  for (std::size_t k = 0; k < count && 2 * k + 1 < values.size(); ++k) {
    const int x = values[2 * k], y = values[2 * k + 1];
    EXPECT_GE(x, 0) << what << " " << k;
    EXPECT_GE(y, 0) << what << " " << k;
    // Adds the spot size to the corner: a 30-wide spot at x 420 fits a 450-wide picture (450 ≤
    // 450), while one at x 421 does not.
    EXPECT_LE(x + int(spot.width), int(picture.width)) << what << " " << k;
    EXPECT_LE(y + int(spot.height), int(picture.height)) << what << " " << k;
  }
}

TEST(ModelStore, EveryBoardEntryIsCompleteAndConsistent) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_file((binDir / "ModelStore.xml").c_str());
  ASSERT_TRUE(parsed) << parsed.description();
  const pugi::xml_node root = document.document_element();
  ASSERT_STREQ(root.name(), "ModelStore");

  std::set<std::string> products;
  for (const pugi::xml_node& model : root.children()) {
    const std::string product = model.attribute("Name").value();
    SCOPED_TRACE(product);
    // An ASSERT here ends the whole test at the first child that is not an element, such as an XML
    // comment.
    ASSERT_EQ(model.type(), pugi::node_element);
    EXPECT_TRUE(products.insert(product).second) << "listed twice";

    const std::string modelName = model.child_value("ModelName");
    ASSERT_FALSE(modelName.empty());
    // Backslash-separated the way the program names files; `resolveResource` splits it and matches
    // each part in any case.
    const std::string folder = "model\\" + modelName + "\\";

    const pugi::xml_node sensor = model.child("Sensor");
    const std::vector<int> sensorValues = attributeValues(sensor);
    // The Sensor text gives the spot count, and its 24 attributes are 12 x,y pairs placed on the
    // level-1 picture.
    EXPECT_EQ(toInt(sensor.child_value()), 12);
    EXPECT_EQ(sensorValues.size(), 24u);
    expectSpotsInside(sensorValues, 12, pictureSize(folder + "l001.png"),
                      pictureSize("sensor_mouse_over\\temp02_n.png"), "Sensor");

    const std::vector<int> fanValues = attributeValues(model.child("FanPos"));
    EXPECT_EQ(fanValues.size() % 2, 0u);
    // At most three fans, so at most six values, with each pair the corner of a fan hover picture
    // on level 2.
    EXPECT_LE(fanValues.size() / 2, 3u);
    expectSpotsInside(fanValues, fanValues.size() / 2, pictureSize(folder + "l002.png"),
                      pictureSize("sensor_mouse_over\\fan_o.png"), "FanPos");

    const auto fanControls = toInt(model.child_value("FanControl"));
    ASSERT_TRUE(fanControls.has_value());
    EXPECT_GE(*fanControls, 1);
    EXPECT_LE(*fanControls, 3);

    const pugi::xml_node map = model.child("MB_Map");
    const std::vector<int> mapValues = attributeValues(map);
    const auto mapCount = toInt(map.child_value());
    ASSERT_TRUE(mapCount.has_value());
    // The element text says how many leading pairs are used, and extra attributes are allowed
    // beyond them.
    EXPECT_LE(std::size_t(*mapCount), mapValues.size() / 2);
    expectSpotsInside(mapValues, std::size_t(*mapCount), pictureSize(folder + "small_mb.png"),
                      pictureSize("fan_control\\target_01.png"), "MB_Map");

    // One name per header centre, each centre on the level-2 picture.
    const pugi::xml_node headers = model.child("FanHeader");
    const std::vector<int> headerValues = attributeValues(headers);
    std::istringstream headerNames(headers.child_value());
    std::vector<std::string> names{std::istream_iterator<std::string>(headerNames), {}};
    EXPECT_FALSE(names.empty());
    EXPECT_EQ(headerValues.size(), 2 * names.size());
    // A 1x1 spot means the centre itself must be a pixel of the picture: 0 ≤ x ≤ width-1.
    expectSpotsInside(headerValues, names.size(), pictureSize(folder + "l002.png"), {1, 1},
                      "FanHeader");

    // The sizes are unused; these calls record failures when either picture is missing or
    // unreadable.
    pictureSize(folder + "model.png");
    pictureSize(folder + "l003_mb.png");
  }
  const std::set<std::string> boards = {"VANTARA VKA", "VANTARA VKA R2.0", "VANTARA VKA/GEN3 R2.0",
                                        "VANTARA VKB", "VANTARA VKC",      "VANTARA VKD"};
  EXPECT_EQ(products, boards);
}

#ifdef SKINGEN_PATH
TEST(ModelStore, MatchesTheBoardCatalogThatDrawsThePictures) {
  // Runs the generator and collects all of its standard output until `fread` returns 0.
  std::FILE* pipe = popen(SKINGEN_PATH " modelstore", "r");
  ASSERT_NE(pipe, nullptr);
  std::string generated;
  char buffer[4096];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
    generated.append(buffer, n);
  // A non-zero exit status fails the test before any comparison.
  ASSERT_EQ(pclose(pipe), 0);
  // Compares against the store in the source tree, not the copy in the program folder that the
  // other test reads.
  std::ifstream stored(std::filesystem::path(KELVANE_SOURCE_DIR) / "data" / "ModelStore.xml");
  std::ostringstream text;
  text << stored.rdbuf();
  EXPECT_EQ(text.str(), generated) << "run: skingen modelstore > data/ModelStore.xml";
}
#endif

}  // namespace
