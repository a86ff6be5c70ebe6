/*
 * Builds the fixed list of board designs and the fallback design from hard-coded layouts in
 * level-picture pixels. Each family has its own builder. Revisions start from an earlier builder's
 * result and change only what differs, so vkaGen3R2 inherits everything vkaR2 set on top of
 * vkaBase. boardCatalog and genericBoard build their values once, on the first call, into
 * function-local statics and hand out references to them. The generic design takes its part
 * positions from the sensorroles spot functions, so its picture lines up with those spots.
 */
#include "BoardCatalog.h"

#include "outside/sensorroles/GenericBoardSpots.h"

#include <string>

namespace skin {

namespace {

// VKA family: a full-size board with the socket right of centre, a regulator on two sides of
// the socket under L-shaped heat sinks, four memory slots along the lower right edge and
// three long slots on the left.
BoardDesign vkaBase() {
  // Leaves productName, modelName and fanControls at their defaults; only vka and vkaR2 fill them,
  // and boardCatalog never lists vkaBase itself.
  BoardDesign b;
  b.family = BoardFamily::Vka;
  b.pcb = rgb(0x1A2229);
  b.accent = rgb(0x28ACFF);
  b.outline = {10, 14, 430, 348};
  b.ioPanel = {24, 14, 200, 22};
  b.ioCover = {20, 12, 212, 96};
  b.socket = {300, 170};
  b.socketSize = 82;
  // Rects are x, y, width, height. Choke rows and heat sinks come in matching order, each sink
  // just outside its row: the first row at x 232 has a 6-wide sink at x 224.
  b.chokeRows = {{232, 122, 14, 96}, {258, 92, 90, 14}, {356, 92, 34, 14}};
  b.heatsinks = {{224, 112, 6, 116}, {252, 72, 100, 18}, {354, 74, 40, 16}};
  b.dimms = {{238, 284, 192, 8}, {238, 298, 192, 8}, {238, 312, 192, 8}, {238, 326, 192, 8}};
  // The long slots are upright, 10 wide and far taller, so paintSlot treats them as vertical and
  // gives them a single latch at the bottom.
  b.wideSlots = {{150, 50, 10, 250}, {100, 50, 10, 250}, {50, 110, 10, 190}};
  b.narrowSlots = {{125, 60, 7, 80}, {75, 60, 7, 70}};
  b.chipset = {178, 226, 48, 48};
  b.sata = {186, 316, 40, 34};
  b.chips = {{110, 44, 18, 14}, {52, 238, 14, 14}, {30, 60, 16, 16}};
  b.fanHeaders = {
      {"CPU_FAN", {300, 104}}, {"CHA1", {40, 346}}, {"CHA2", {150, 346}}, {"CHA3", {420, 250}}};
  b.mainPower = {410, 130, 12, 64};
  b.cpuPower = {398, 30, 24, 12};
  b.m2Slot = {170, 140, 50, 9};
  // The sensor centres follow the sensor model's fixed order of twelve. The first one coincides
  // with the socket centre.
  b.sensors = {{{300, 170},
                {40, 330},
                {240, 170},
                {300, 99},
                {372, 100},
                {338, 318},
                {120, 36},
                {60, 246},
                {155, 200},
                {130, 150},
                {202, 250},
                {206, 334}}};
  // The first fan is the CPU cooler, centred on the socket; paintCoveredBoard draws it larger than
  // the others.
  b.fans = {{300, 170}, {196, 92}};
  b.silkscreen = "VANTARA VKA";
  return b;
}

BoardDesign vka() {
  BoardDesign b = vkaBase();
  b.productName = "VANTARA VKA";
  b.modelName = "VKA";
  // The number of fan groups the fan control scene offers for this design.
  b.fanControls = 2;
  return b;
}

// Revision 2.0 adds the third chassis fan header and a warmer accent.
BoardDesign vkaR2() {
  // Copies the whole base layout and overrides only the names, the accent, the fan controls and
  // the headers.
  BoardDesign b = vkaBase();
  b.productName = "VANTARA VKA R2.0";
  b.modelName = "VKA R2.0";
  b.fanControls = 3;
  b.accent = rgb(0x4BCBFE);
  b.silkscreen = "VANTARA VKA R2.0";
  // Appended after the four base headers, so this revision has five headers in base order plus
  // this one.
  b.fanHeaders.push_back({"PUMP", {418, 212}});
  return b;
}

// The PCIe 3.0 revision armours its long slots.
BoardDesign vkaGen3R2() {
  // Starts from vkaR2 rather than vkaBase, so it keeps that revision's five headers, three fan
  // controls and accent.
  BoardDesign b = vkaR2();
  b.productName = "VANTARA VKA/GEN3 R2.0";
  b.modelName = "VKA-GEN3 R2.0";
  // Makes paintSlots draw a metal frame, 2 px wider on every side, behind each long slot.
  b.armouredSlots = true;
  b.silkscreen = "VANTARA VKA/GEN3 R2.0";
  return b;
}

// VKB: a workstation board with four memory channels, two slots on each side of the
// socket, a fan on the chipset and one under the I/O cover.
BoardDesign vkb() {
  BoardDesign b;
  b.productName = "VANTARA VKB";
  b.modelName = "VKB";
  b.family = BoardFamily::Vkb;
  b.fanControls = 3;
  b.pcb = rgb(0x1C1F26);
  b.accent = rgb(0x5E9BFF);
  b.silkscreen = "VANTARA VKB";
  b.outline = {10, 14, 430, 348};
  b.ioPanel = {24, 14, 180, 22};
  b.ioCover = {20, 12, 190, 96};
  b.socket = {316, 182};
  b.socketSize = 78;
  // The second choke row is upright (12 by 80), so its chokes and capacitors run down the row
  // instead of across it.
  b.chokeRows = {{262, 76, 112, 12}, {410, 120, 12, 80}};
  b.heatsinks = {{254, 56, 128, 18}, {424, 110, 10, 104}};
  // Upright memory slots, two on each side of the socket at x 316: at x 226 and 240 on the left
  // and at 384 and 398 on the right.
  b.dimms = {{226, 110, 8, 170}, {240, 110, 8, 170}, {384, 110, 8, 170}, {398, 110, 8, 170}};
  b.wideSlots = {{112, 92, 10, 220}, {72, 92, 10, 220}};
  b.narrowSlots = {{40, 120, 7, 80}};
  b.chipset = {146, 254, 52, 52};
  b.sata = {226, 316, 44, 34};
  b.chips = {{110, 44, 18, 14}, {290, 332, 16, 14}, {150, 96, 14, 14}};
  b.fanHeaders = {
      {"CPU_FAN", {316, 110}}, {"CHA1", {237, 296}}, {"CHA2", {395, 296}}, {"PUMP", {40, 346}}};
  b.mainPower = {414, 226, 12, 60};
  b.cpuPower = {396, 26, 24, 12};
  b.m2Slot = {136, 212, 52, 9};
  b.sensors = {{{316, 182},
                {36, 340},
                {318, 66},
                {418, 150},
                {232, 66},
                {172, 280},
                {237, 196},
                {395, 196},
                {298, 340},
                {118, 36},
                {117, 170},
                {77, 292}}};
  // Three cover fans: the CPU cooler, one under the I/O cover, and one on the chipset at (172,
  // 280), which is also the sixth sensor centre.
  b.fans = {{316, 182}, {150, 90}, {172, 280}};
  return b;
}

// VKC: a compact board, two memory slots, one long and one short slot, a regulator that is
// also measured from the back, and two assistant fan headers.
BoardDesign vkc() {
  BoardDesign b;
  b.productName = "VANTARA VKC";
  b.modelName = "VKC";
  b.family = BoardFamily::Vkc;
  b.fanControls = 3;
  b.pcb = rgb(0x15262A);
  b.accent = rgb(0x2ED8E5);
  b.silkscreen = "VANTARA VKC";
  // The compact outline spans x 50 to 420 and y 24 to 356 within the 450 by 372 picture.
  b.outline = {50, 24, 370, 332};
  b.ioPanel = {64, 24, 170, 22};
  b.ioCover = {60, 22, 176, 40};
  b.socket = {300, 152};
  b.socketSize = 76;
  b.chokeRows = {{252, 92, 96, 12}, {346, 116, 12, 74}};
  b.heatsinks = {{246, 74, 108, 16}};
  b.dimms = {{236, 272, 160, 8}, {236, 288, 160, 8}};
  b.wideSlots = {{110, 90, 10, 200}};
  b.narrowSlots = {{80, 200, 7, 90}};
  b.chipset = {148, 250, 44, 44};
  b.sata = {200, 318, 40, 30};
  b.chips = {{124, 52, 16, 14}, {180, 120, 14, 14}};
  b.fanHeaders = {
      {"CPU_FAN", {300, 100}}, {"ASST1", {404, 112}}, {"ASST2", {404, 300}}, {"CHA1", {80, 340}}};
  b.mainPower = {400, 150, 12, 60};
  b.cpuPower = {360, 40, 24, 12};
  b.m2Slot = {130, 222, 44, 8};
  b.sensors = {{{300, 152},
                {80, 330},
                {300, 82},
                {366, 152},
                {226, 112},
                {372, 100},
                {316, 284},
                {170, 272},
                {132, 44},
                {220, 332},
                {115, 180},
                {84, 244}}};
  // The two extra fans share the x of the assistant headers and sit above them: y 92 against 112,
  // and 276 against 300.
  b.fans = {{300, 152}, {404, 92}, {404, 276}};
  return b;
}

// VKD: the plain board, also shown for boards the store does not list; its sensors sit
// where the program's built-in hot-spots are.
BoardDesign vkd() {
  BoardDesign b;
  b.productName = "VANTARA VKD";
  b.modelName = "VKD";
  b.family = BoardFamily::Vkd;
  b.fanControls = 3;
  b.pcb = rgb(0x1B2420);
  b.accent = rgb(0x28ACFF);
  b.silkscreen = "VANTARA VKD";
  b.outline = {10, 14, 430, 348};
  b.ioPanel = {24, 14, 190, 22};
  // The I/O cover is only 36 high, against 96 on the vka designs, so the shroud covers little more
  // than the connector strip.
  b.ioCover = {20, 12, 200, 36};
  b.socket = {322, 182};
  b.socketSize = 80;
  // A single long choke row, with one heat sink just above it, spans the regulator.
  b.chokeRows = {{236, 100, 190, 12}};
  b.heatsinks = {{240, 84, 186, 14}};
  b.dimms = {{246, 298, 186, 8}, {246, 312, 186, 8}, {246, 326, 186, 8}, {246, 340, 186, 8}};
  b.wideSlots = {{128, 60, 10, 230}, {96, 60, 10, 230}};
  b.narrowSlots = {{160, 60, 7, 90}};
  b.chipset = {172, 190, 48, 48};
  b.sata = {160, 266, 40, 30};
  b.chips = {{214, 66, 16, 14}, {200, 294, 16, 14}, {30, 60, 16, 16}};
  b.fanHeaders = {{"CPU_FAN", {322, 120}}, {"CHA1", {40, 346}}, {"CHA2", {150, 346}}};
  b.mainPower = {414, 190, 12, 60};
  b.cpuPower = {400, 40, 24, 12};
  b.m2Slot = {176, 160, 48, 9};
  // The first sensor sits 7 px above the socket centre (175 against 182), unlike the other
  // designs, where the two coincide.
  b.sensors = {{{322, 175},
                {33, 334},
                {336, 107},
                {412, 104},
                {360, 326},
                {283, 107},
                {133, 221},
                {211, 301},
                {248, 117},
                {101, 145},
                {179, 283},
                {222, 76}}};
  // The CPU fan here is off the socket centre ((310, 212) against (322, 182)), and
  // paintCoveredBoard centres the cooler on fans.front(), not on the socket.
  b.fans = {{310, 212}, {211, 226}};
  return b;
}

}  // namespace

const std::vector<BoardDesign>& boardCatalog() {
  // Built on the first call; C++ runs the initialisation of a function-local static once, even
  // when several threads make that first call.
  static const std::vector<BoardDesign> catalog = {vka(), vkaR2(), vkaGen3R2(),
                                                   vkb(), vkc(),   vkd()};
  return catalog;
}

// A plain board for every board the model store does not list: grey, no heat sinks, no
// controllers, no maker's mark; the parts the role hot-spots name sit around their spots.
const BoardDesign& genericBoard() {
  // The lambda runs once, on the first call, so the sensorroles functions are queried only then.
  static const BoardDesign generic = [] {
    using sensorroles::GenericBoardSpot;
    using sensorroles::SensorRole;
    // Converts the integer spot centres to Point. Each part placed from a role below is positioned
    // around that role's spot.
    auto at = [](SensorRole role) {
      const sensorroles::SpotCentre c = GenericBoardSpot(role);
      return Point{static_cast<double>(c.x), static_cast<double>(c.y)};
    };
    BoardDesign b;
    // An empty productName. This design is not in boardCatalog and is reached only through
    // genericBoard.
    b.productName = "";
    b.modelName = "generic";
    b.family = BoardFamily::Vkd;
    b.fanControls = 1;
    b.pcb = rgb(0x2A2E33);
    b.accent = rgb(0x8C98A6);
    b.silkscreen = "GENERIC BOARD";
    b.outline = {10, 14, 430, 348};
    b.ioPanel = {24, 14, 190, 22};
    b.ioCover = {20, 12, 200, 36};
    const Point cpu = at(SensorRole::Cpu);
    b.socket = cpu;
    b.socketSize = 80;
    const Point vrm = at(SensorRole::Vrm);
    // A 110 by 12 choke row centred on the Vrm spot: with a spot at (300, 100) it spans x 245 to
    // 355 and y 94 to 106.
    b.chokeRows = {{vrm.x - 55, vrm.y - 6, 110, 12}};
    const Point memory = at(SensorRole::Memory);
    // Four upright 8-wide slots whose left edges sit 21 and 7 px on either side of the Memory
    // spot's x. Their y range, 60 to 240, ignores the spot's y.
    b.dimms = {{memory.x - 21, 60, 8, 180},
               {memory.x - 7, 60, 8, 180},
               {memory.x + 7, 60, 8, 180},
               {memory.x + 21, 60, 8, 180}};
    const Point pcie = at(SensorRole::Pcie);
    const Point m2 = at(SensorRole::M2);
    // Two horizontal 230-wide long slots. The first is centred on the Pcie spot, and the second
    // sits 60 px lower.
    b.wideSlots = {{pcie.x - 115, pcie.y - 5, 230, 10}, {pcie.x - 115, pcie.y + 55, 230, 10}};
    b.m2Slot = {m2.x - 45, m2.y - 4, 90, 9};
    const Point chipset = at(SensorRole::Chipset);
    // A 48 px square centred on the Chipset spot.
    b.chipset = {chipset.x - 24, chipset.y - 24, 48, 48};
    const Point board = at(SensorRole::Motherboard);
    b.chips = {{board.x - 9, board.y - 9, 18, 18}};  // the monitoring chip
    b.sata = {380, 290, 40, 30};
    const sensorroles::SpotCentre cpuHeader = sensorroles::GenericCpuFanHeader();
    b.fanHeaders = {
        {"CPU_FAN", {static_cast<double>(cpuHeader.x), static_cast<double>(cpuHeader.y)}}};
    // Chassis headers are numbered from CHA1 up to kGenericChassisFanHeaders. They come after the
    // CPU header and before the pump header.
    for (int n = 1; n <= sensorroles::kGenericChassisFanHeaders; ++n) {
      const sensorroles::SpotCentre header = sensorroles::GenericChassisFanHeader(n);
      b.fanHeaders.push_back({"CHA" + std::to_string(n),
                              {static_cast<double>(header.x), static_cast<double>(header.y)}});
    }
    b.fanHeaders.push_back({"PUMP", at(SensorRole::Pump)});
    b.mainPower = {420, 250, 12, 60};
    b.cpuPower = {400, 40, 24, 12};
    // Only seven of the twelve sensor entries are set, in this order; the other five are
    // value-initialised to (0, 0).
    b.sensors = {{cpu, board, vrm, chipset, memory, pcie, m2}};
    // A single cover fan, on the Cpu spot, so the cooler is centred on the socket.
    b.fans = {cpu};
    return b;
  }();
  return generic;
}

}  // namespace skin
