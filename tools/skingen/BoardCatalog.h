#pragma once

#include "DrawingKit.h"

#include <array>
#include <string>
#include <vector>

// The boards Kelvane knows: how each is laid out, where its temperature sensors and fan
// headers sit. The same catalog draws the board pictures and writes the model store
// (`skingen modelstore`), so the hot-spots always land on the parts they name.
namespace skin {

struct Point {
  double x = 0, y = 0;
};

enum class BoardFamily { Vka, Vkb, Vkc, Vkd };

struct BoardDesign {
  std::string productName;  // as the board query reports it
  std::string modelName;    // folder under resource\model\ and the code other texts key on
  BoardFamily family = BoardFamily::Vkd;
  int fanControls = 1;  // fan groups offered by the fan control scene

  Colour pcb;
  Colour accent;
  const char* silkscreen = "";

  // Layout in level-picture pixels (450 x 372).
  Rect outline;
  Rect ioPanel;  // rear connectors along the top edge
  Rect ioCover;  // shroud over the rear connectors
  Point socket;
  double socketSize = 80;
  std::vector<Rect> chokeRows;  // voltage regulator inductors
  std::vector<Rect> heatsinks;
  std::vector<Rect> dimms;
  std::vector<Rect> wideSlots;    // PCIe x16
  std::vector<Rect> narrowSlots;  // PCIe x1
  bool armouredSlots = false;
  Rect chipset;
  Rect sata;
  std::vector<Rect> chips;  // USB, LAN and audio controllers
  std::vector<Point> fanHeaders;
  Rect mainPower;  // 24-pin connector, upright
  Rect cpuPower;   // 8-pin connector, lying
  Rect m2Slot;     // empty when the board has none

  // Centres of the twelve temperature sensors, in the order of the sensor model.
  std::array<Point, 12> sensors{};
  // Centres of the fans of the cover level: the CPU fan first.
  std::vector<Point> fans;
};

const std::vector<BoardDesign>& boardCatalog();
// The board drawn for boards the model store does not list.
const BoardDesign& genericBoard();

// Picture geometry shared by the board pictures and the model store.
namespace board_geometry {
inline constexpr int levelWidth = 450;   // tab 496 wide, picture at x 23 with a 23 px margin
inline constexpr int levelHeight = 372;  // tab panel 386 high, picture at y 12
inline constexpr int hotSpotSize = 30;   // "temp02" pictures
inline constexpr int fanSpotWidth = 90;  // fan hover pictures, centred on the fan
inline constexpr int fanSpotHeight = 176;
inline constexpr int miniWidth = 180;  // mini-map picture
inline constexpr int miniHeight = 146;
inline constexpr double miniScale = 0.4;
inline constexpr int targetSize = 18;  // the mini-map marker, placed by its top-left corner
// The chassis level shows the board at half size on the tray of a case seen from the side.
inline constexpr double trayX = 196;
inline constexpr double trayY = 34;
inline constexpr double trayScale = 0.5;
}  // namespace board_geometry

}  // namespace skin
