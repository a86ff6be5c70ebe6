// Every picture the program loads must be in the program folder's resource tree, found the
// way the program names it, and stored as 8-bit RGBA of the size the layout expects.
#include "PngFile.h"
#include "ResourcePath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// Root against which the program's backslash names are resolved.
const std::filesystem::path resourceRoot = std::filesystem::path(KELVANE_BIN_DIR) / "resource";

// The height is checked only when the width is non-zero, so one 0 in `width` turns off both size
// checks.
struct Picture {
  std::string name;         // as the program writes it
  std::uint32_t width = 0;  // 0: the layout does not fix the size
  std::uint32_t height = 0;
};

// Sizes follow from where the widgets place the pictures (see tools/skingen for the reasoning
// next to each drawing).
std::vector<Picture> expectedPictures() {
  // Entries given only a name keep width 0, so they need only exist and be 8-bit RGBA.
  std::vector<Picture> list = {
      // Window chrome.
      {"big_bg001.png", 870, 530},
      {"big_bg001_shadow.png", 870, 530},
      {"x\\close_n.png", 24, 24},
      {"x\\close_d.png", 24, 24},
      {"x\\close_o.png", 24, 24},
      {"x\\small_n.png", 24, 24},
      {"x\\small_d.png", 24, 24},
      {"x\\small_o.png", 24, 24},
      // Sensor scene.
      {"from_001.png", 292, 478},
      {"model_name\\model_vkd.png"},
      {"level_pic\\control_n.png", 72, 34},
      {"level_pic\\control_o.png", 72, 34},
      {"level_pic\\control_d.png", 72, 34},
      {"level_pic\\l001.png", 450, 372},
      {"level_pic\\l002.png", 450, 372},
      {"level_pic\\l003_a.png", 450, 372},
      {"level_pic\\l003_b.png", 450, 372},
      {"level_pic\\l003_c.png", 450, 372},
      {"level_pic\\l004.png", 496, 373},
      {"level_pic\\l004_vkaR2.0.png", 496, 373},
      {"sensor_mouse_over\\temp02_n.png", 30, 30},
      {"sensor_mouse_over\\temp02_o.png", 30, 30},
      {"sensor_mouse_over\\temp02_w.png", 30, 30},
      {"sensor_mouse_over\\cpu_fan_o.png", 90, 176},
      {"sensor_mouse_over\\fan_o.png", 90, 176},
      {"sensor_mouse_over\\l003_d.png", 46, 24},
      {"sensor_mouse_over\\CHA_FAN4_o.png"},
      {"model\\VKB\\cpu_fan_o.png", 90, 176},
      {"model\\VKB\\fan_o.png", 90, 176},
      {"model\\VKC\\cpu_fan_o.png", 90, 176},
      {"model\\VKC\\fan_02_o.png", 90, 176},
      {"model\\VKC\\fan_o.png", 90, 176},
      {"radio_button\\radio_n.png"},
      {"radio_button\\radio_o.png"},
      {"radio_button\\radio_d.png"},
      {"radio_button\\radio_d_o.png"},
      // Read-out panel and information panels.
      {"sensor_mouse_over\\sensor_mouse_over_01.png", 292, 23},
      {"alert\\alert_n.png"},
      {"alert\\alert_o.png"},
      {"alert\\alert_d.png"},
      {"alert\\alert_d_o.png"},
      {"alert\\alert_un.png"},
      {"info_c.png", 276, 385},
      {"info_f.png", 276, 385},
      {"setting\\setting_n.png", 100, 26},
      {"setting\\setting_d.png", 100, 26},
      {"setting\\setting_o.png", 100, 26},
      // Hint.
      {"popup_small2\\popup_small_bg02.png", 136, 60},
      {"popup_small2\\popup_small_bg02_light.png", 136, 60},
      {"popup_small2\\temp_small_icon.png"},
      {"popup_small2\\fan_small_icon.png"},
      // Dialogs.
      {"button\\button01_n.png", 90, 28},
      {"button\\button01_d.png", 90, 28},
      {"button\\button01_o.png", 90, 28},
      {"button\\button01_un.png", 90, 28},
      {"rename\\rename_bg03.png", 300, 170},
      {"rename\\rename_bg04.png", 640, 300},
      {"rename\\text_box03.png", 144, 24},
      // Fan control scene.
      {"combobox\\combobox_bg01.png", 150, 24},
      {"combobox\\combo_bg_medium.png", 150, 20},
      {"combobox\\combo_bg_down.png", 150, 8},
      {"combobox\\down_button_n.png", 20, 20},
      {"combobox\\down_button_d.png", 20, 20},
      {"combobox\\down_button_o.png", 20, 20},
      {"fan_control\\fan_icon\\fan_n.png", 64, 44},
      {"fan_control\\fan_icon\\fan_o.png", 64, 44},
      {"fan_control\\fan_icon\\fan_d.png", 64, 44},
      {"fan_control\\sensor_bg001.png", 280, 478},
      {"check box\\Cbox-n.png"},
      {"check box\\Cbox-o.png"},
      {"check box\\Tick-n.png"},
      {"check box\\Tick-o.png"},
      {"check box\\Tick-un.png"},
      // Chart.
      {"coordinate\\coordinateBk.png", 310, 285},
      {"coordinate\\c\\c001.png"},
      {"coordinate\\c\\c002.png"},
      {"coordinate\\percent\\percent_on.png"},
      {"coordinate\\percent\\percent_on2.png"},
      {"coordinate\\Point\\piont_n.png", 16, 16},
      {"coordinate\\Point\\piont_o.png", 16, 16},
      {"coordinate\\Point\\piont_un.png", 16, 16},
      {"coordinate\\Point\\current_n.png", 16, 16},
      {"coordinate\\tip\\tip01.png"},
      {"coordinate\\tip\\p_01.png"},
      // Thermal weights.
      {"fan_control\\name_box_n.png", 166, 52},
      {"fan_control\\name_box_o.png", 166, 52},
      {"fan_control\\name_box_un.png", 166, 52},
      {"fan_control\\link_icon\\big_link_n.png", 24, 24},
      {"fan_control\\link_icon\\big_link_d.png", 24, 24},
      {"fan_control\\link_icon\\big_link_un.png", 24, 24},
      {"fan_control\\link_icon\\small_link_n.png", 22, 22},
      {"fan_control\\link_icon\\small_link_d.png", 22, 22},
      {"fan_control\\link_icon\\small_link_un.png", 22, 22},
      {"fan_control\\link_icon\\point_o.png"},
      {"fan_control\\link_icon\\point_n.png"},
      {"fan_control\\small_box01.png"},
      {"sensor_mouse_over\\sensor_mouse_over_02.png", 247, 33},
      // Sliders: the weight track is 114 px of travel plus the value label, and so on.
      {"Scroll\\line_black_01.png", 152, 14},
      {"Scroll\\line_light_01.png", 152, 14},
      {"Scroll\\line_black_un.png", 152, 14},
      {"Scroll\\line_light_un.png", 152, 14},
      {"Scroll\\line_black_timer01.png", 232, 14},
      {"Scroll\\line_light_timer01.png", 232, 14},
      {"Scroll\\line_black_timer_un.png", 232, 14},
      {"Scroll\\line_light_timer_un.png", 232, 14},
      {"slider\\line_black_timer01.png", 160, 14},
      {"slider\\line_light_timer01.png", 160, 14},
      {"slider\\line_black_un.png", 160, 14},
      {"slider\\line_light_un.png", 160, 14},
      {"slider\\box_n.png", 174, 52},
      {"slider\\box_un.png", 174, 52},
      // Mini-map.
      {"fan_control\\small_mb01.png", 180, 146},
      {"fan_control\\target_01.png", 18, 18},
  };
  // Four level buttons in three states each, for example "level_pic\level1_button_n.png", all
  // 72x34.
  for (const char* level : {"level1_button", "level2_button", "level3_button", "level4_button"})
    for (const char* state : {"_n.png", "_o.png", "_d.png"})
      list.push_back({std::string("level_pic\\") + level + state, 72, 34});
  // Seven tab pictures named like "level_pic\tab01_up.png", each 496x429.
  for (const char* tab :
       {"tab01_up", "tab02_up", "tab03_up", "tab11_up", "tab12_up", "tab13_up", "tab14_up"})
    list.push_back({std::string("level_pic\\") + tab + ".png", 496, 429});
  // Temp, fan and voltage page buttons in three states, 292x62 each.
  for (const char* page : {"temp", "fan", "voltage"})
    for (const char* state : {"_n.png", "_d.png", "_o.png"})
      list.push_back({std::string("main_button\\") + page + state, 292, 62});
  // Five fan positions in normal and hover state, for example "rename\front_o.png", each 110x110.
  for (const char* position : {"front", "back", "side", "top", "down"})
    for (const char* state : {"_n.png", "_o.png"})
      list.push_back({std::string("rename\\") + position + state, 110, 110});
  // The slider dots in both slider folders, with no size fixed.
  for (const char* folder : {"Scroll\\", "slider\\"})
    for (const char* state : {"dot_n.png", "dot_d.png", "dot_o.png", "dot_un.png"})
      list.push_back({std::string(folder) + state});
  // The nine pieces of the tip frame (corners, edges and middle), with no size fixed.
  for (const char* piece :
       {"left_top.png", "top_medium.png", "right_top.png", "left_medium.png", "medium_medium.png",
        "right_medium.png", "left_down.png", "down_medium.png", "right_down.png"})
    list.push_back({std::string("coordinate\\tip\\") + piece});
  // LED glyphs advance by 13 px and stand in 23 px rows; the point takes 4 px.
  for (const char* folder : {"Number\\", "Number\\Red\\", "Number\\Yellow\\"}) {
    // Digit files carry a leading zero: digit 3 gives "03.png". Each is 13x16.
    for (int digit = 0; digit <= 9; ++digit)
      list.push_back({std::string(folder) + "0" + std::to_string(digit) + ".png", 13, 16});
    list.push_back({std::string(folder) + "-.png", 13, 16});
    list.push_back({std::string(folder) + "point.png", 4, 16});
  }
  // Lower-case folder names reach the same folders as the "Number\..." entries above, because
  // every component matches in any case.
  for (const char* folder : {"number\\", "number\\red\\", "number\\yellow\\"})
    for (const char* unit : {"c.png", "v.png", "rpm.png"})
      list.push_back({std::string(folder) + unit});
  // Each model folder must hold an unsized model.png, three 450x372 level pictures and a 180x146
  // mini-map.
  for (const char* model : {"VKA", "VKA R2.0", "VKA-GEN3 R2.0", "VKB", "VKC", "VKD"}) {
    const std::string folder = std::string("model\\") + model + "\\";
    list.push_back({folder + "model.png"});
    for (const char* level : {"l001.png", "l002.png", "l003_mb.png"})
      list.push_back({folder + level, 450, 372});
    list.push_back({folder + "small_mb.png", 180, 146});
  }
  return list;
}

TEST(SkinPictures, EveryPictureResolvesAsRgba8OfItsSize) {
  // An ASSERT failure ends the test at the first missing or unreadable picture, so pictures after
  // it go unchecked in that run.
  for (const Picture& expected : expectedPictures()) {
    SCOPED_TRACE(expected.name);
    const auto path = resolveResource(resourceRoot, expected.name);
    ASSERT_TRUE(path.has_value()) << "missing under " << resourceRoot;
    const PngFile png = readPng(*path);
    ASSERT_TRUE(png.ok) << png.error;
    EXPECT_TRUE(png.isRgba8()) << "colour type " << png.colourType << ", bit depth "
                               << png.bitDepth;
    EXPECT_GT(png.width, 0u);
    EXPECT_GT(png.height, 0u);
    if (expected.width != 0) {
      EXPECT_EQ(png.width, expected.width);
      EXPECT_EQ(png.height, expected.height);
    }
  }
}

// A control takes the size of its normal picture and shows the others in the same place, so
// all looks of one control must agree.
TEST(SkinPictures, LooksOfOneControlShareTheirSize) {
  std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> sizeOfStem;
  // Walks every regular file under the tree, not only the listed pictures. Any file that `readPng`
  // cannot read, including non-PNG files, stops the test.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(resourceRoot)) {
    if (!entry.is_regular_file()) continue;
    std::string stem = entry.path().stem().string();
    // Order matters: "_d_o" is tried before "_o", so "radio_d_o" groups with "radio_n" as "radio"
    // and not as "radio_d". Only the first matching suffix is stripped. The length test keeps a
    // stem such as "_n" from becoming empty. Hyphenated names like "Tick-n" keep their stem whole.
    for (const char* suffix : {"_d_o", "_un", "_n", "_o", "_d", "_w"}) {
      const std::string s = suffix;
      if (stem.size() > s.size() && stem.compare(stem.size() - s.size(), s.size(), s) == 0) {
        stem.resize(stem.size() - s.size());
        break;
      }
    }
    // The key includes the folder, so "Scroll\dot_n" and "slider\dot_n" are separate controls. A
    // file with no suffix, such as "tab01_up", forms or joins the group of its own name.
    const std::string key = (entry.path().parent_path() / stem).string();
    const PngFile png = readPng(entry.path());
    ASSERT_TRUE(png.ok) << png.error;
    // The first file of a key fixes the size, and each later file with that key must match it.
    const auto [it, inserted] = sizeOfStem.try_emplace(key, png.width, png.height);
    if (!inserted) {
      EXPECT_EQ(it->second.first, png.width) << entry.path();
      EXPECT_EQ(it->second.second, png.height) << entry.path();
    }
  }
}

// The window is shaped by its background's alpha: the corners must let clicks through and
// the body must be solid; the overlay drawn over everything must leave the middle clear.
TEST(SkinPictures, WindowBackgroundHasClearCornersAndASolidBody) {
  const PngFile background = readPng(resourceRoot / "big_bg001.png");
  ASSERT_TRUE(background.isRgba8()) << background.error;
  // Index of the last pixel column and row.
  const std::uint32_t right = background.width - 1, bottom = background.height - 1;
  for (const auto& [x, y] : {std::pair{0u, 0u}, {right, 0u}, {0u, bottom}, {right, bottom}})
    EXPECT_EQ(background.alphaAt(x, y), 0) << "corner " << x << "," << y;
  // Samples the centre and two points 20 px in from opposite corners.
  for (const auto& [x, y] : {std::pair{background.width / 2, background.height / 2},
                             {20u, 20u},
                             {right - 20, bottom - 20}})
    EXPECT_EQ(background.alphaAt(x, y), 255) << "body " << x << "," << y;

  const PngFile overlay = readPng(resourceRoot / "big_bg001_shadow.png");
  ASSERT_TRUE(overlay.isRgba8()) << overlay.error;
  // Only the overlay's centre pixel is checked for full transparency.
  EXPECT_EQ(overlay.alphaAt(overlay.width / 2, overlay.height / 2), 0);
}

TEST(ResourcePath, MatchesEveryComponentInAnyCase) {
  EXPECT_TRUE(resolveResource(resourceRoot, "NUMBER\\RED\\C.PNG").has_value());
  // The space in "Check Box" is part of the component, and the component matches
  // case-insensitively like the others.
  EXPECT_TRUE(resolveResource(resourceRoot, "Check Box\\cbox-N.png").has_value());
  EXPECT_FALSE(resolveResource(resourceRoot, "number\\blue\\c.png").has_value());
  // "c.png" is a file, so listing it yields nothing and the trailing component cannot match.
  EXPECT_FALSE(resolveResource(resourceRoot, "number\\red\\c.png\\more").has_value());
}

}  // namespace
