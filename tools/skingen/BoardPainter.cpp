/*
 * Paints board designs with cairo in level-picture coordinates, at two levels of detail, through
 * one routine. paintBoard layers the parts in a fixed order (PCB, I/O panel, slots, chokes,
 * capacitors, heat sinks, socket, chipset, SATA, chips, headers, power connectors, M.2 slot,
 * silkscreen), so later parts cover earlier ones where they overlap. paintBoardOnTray reuses it at
 * half size in simple detail. paintCoveredBoard draws the full board, dims it and paints the I/O
 * cover and the fans on top. paintBoard saves and restores the cairo state, so the caller's
 * transform survives.
 */
#include "BoardPainter.h"

#include "Icons.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace skin {

namespace {

// A tiny deterministic generator, so every run draws the same traces.
class Scatter {
 public:
  // Folds each byte of the text into the fixed start state, so equal model names always give equal
  // traces.
  explicit Scatter(const std::string& seedText) {
    for (char c : seedText) state_ = state_ * 131 + std::uint8_t(c);
  }
  double next() {  // 0 .. 1
    // A 64-bit linear congruential step. Unsigned overflow wraps by definition, so the sequence is
    // the same on every run.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // The top 31 bits divided by 2^31 give a value in [0, 1), never exactly 1.
    return double(state_ >> 33) / double(1ULL << 31);
  }

 private:
  std::uint64_t state_ = 88172645463325252ULL;
};

void fillRect(cairo_t* cr, const Rect& r, const Colour& c) {
  cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  setColour(cr, c);
  cairo_fill(cr);
}

void paintPcb(cairo_t* cr, const BoardDesign& b, BoardDetail detail) {
  using namespace palette;
  const Rect& o = b.outline;
  softShadow(cr, o, 6, 6, 0.8);
  roundedRect(cr, o, 6);
  // The gradient runs from the PCB colour mixed 6% toward white down to the same colour mixed 20%
  // toward black.
  fillVertical(cr, o, b.pcb.mix(white, 0.06), b.pcb.mix(rgb(0x000000), 0.2));
  cairo_new_path(cr);
  if (detail == BoardDetail::Full) {
    // Copper traces: short right-angled runs in a darker and a lighter tone.
    cairo_save(cr);
    // Traces are clipped to a rounded rect 4 px inside the outline. Runs that start near the edge,
    // up to 56 px long with their jog, are cut off there.
    roundedRect(cr, o.inset(4), 4);
    cairo_clip(cr);
    // Each trace takes four draws in a row (x, y, length, direction). Changing that order or count
    // moves every later trace.
    Scatter scatter(b.modelName);
    for (int i = 0; i < 140; ++i) {
      const double x = o.x + scatter.next() * o.w, y = o.y + scatter.next() * o.h;
      const double len = 10 + scatter.next() * 40;
      cairo_move_to(cr, x, y);
      if (scatter.next() < 0.5) {
        cairo_line_to(cr, x + len, y);
        cairo_line_to(cr, x + len + 6, y + 6);
      } else {
        cairo_line_to(cr, x, y + len);
        cairo_line_to(cr, x + 6, y + len + 6);
      }
      // Every third trace uses the accent at 8% opacity; the others use white at 3.5%.
      setColour(cr, (i % 3 == 0) ? b.accent.withAlpha(0.08) : white.withAlpha(0.035));
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
    cairo_restore(cr);
    // Mounting holes.
    for (const Point p : {Point{o.x + 10, o.y + 10}, Point{o.right() - 10, o.y + 10},
                          Point{o.x + 10, o.bottom() - 10}, Point{o.right() - 10, o.bottom() - 10},
                          Point{b.socket.x, o.y + o.h * 0.55 + 60}}) {
      cairo_arc(cr, p.x, p.y, 5, 0, 2 * M_PI);
      setColour(cr, rgb(0xA0A6AD).withAlpha(0.8));
      cairo_fill(cr);
      cairo_arc(cr, p.x, p.y, 2.5, 0, 2 * M_PI);
      setColour(cr, graphite950);
      cairo_fill(cr);
    }
  }
  // Stroking half a pixel inside puts the 1 px line on whole pixels when the outline has integer
  // coordinates.
  roundedRect(cr, o.inset(0.5), 6);
  setColour(cr, b.accent.withAlpha(0.35));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void paintIoPanel(cairo_t* cr, const BoardDesign& b) {
  const Rect& r = b.ioPanel;
  roundedRect(cr, r, 2);
  fillVertical(cr, r, rgb(0xB9C0C7), rgb(0x6E767F));
  cairo_new_path(cr);
  // Port openings.
  for (double x = r.x + 6; x + 16 < r.right(); x += 22) {
    fillRect(cr, {x, r.y + 5, 15, 11}, rgb(0x15191E));
    fillRect(cr, {x + 3, r.y + 8, 9, 4}, rgb(0x2A6FB5));
  }
}

void paintSocket(cairo_t* cr, const BoardDesign& b, BoardDetail detail) {
  using namespace palette;
  const double s = b.socketSize;
  // A square of socketSize centred on the socket point: size 82 at (300, 170) spans 259 to 341.
  const Rect frame{b.socket.x - s / 2, b.socket.y - s / 2, s, s};
  roundedRect(cr, frame, 4);
  fillVertical(cr, frame, rgb(0xC8CDD2), rgb(0x7D858E));
  cairo_new_path(cr);
  const Rect bed = frame.inset(7);
  fillRect(cr, bed, rgb(0x2B2F35));
  if (detail == BoardDetail::Full) {
    // Contact grid.
    for (double y = bed.y + 3; y < bed.bottom() - 2; y += 3)
      for (double x = bed.x + 3; x < bed.right() - 2; x += 3)
        fillRect(cr, {x, y, 1, 1}, rgb(0xB08D3A).withAlpha(0.7));
    // Paints the bed colour over the middle of the grid to leave an empty centre. With an 82
    // socket the bed is 68 wide and the cleared middle is about 24.5 px.
    fillRect(cr, bed.inset(bed.w * 0.32), rgb(0x2B2F35));
  }
  // Retention lever.
  cairo_move_to(cr, frame.right() + 3, frame.y + 6);
  cairo_line_to(cr, frame.right() + 3, frame.bottom() - 4);
  setColour(cr, rgb(0xAEB4BA));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  roundedRect(cr, frame.inset(0.5), 4);
  setColour(cr, graphite950);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void paintChokes(cairo_t* cr, const BoardDesign& b) {
  for (const Rect& row : b.chokeRows) {
    // A row wider than it is tall runs left to right, otherwise top to bottom; a square row counts
    // as horizontal.
    const bool horizontal = row.w >= row.h;
    const double step = 14;
    // Chokes sit on a 14 px step, each 12 long with a 1 px gap on either side. Any remainder
    // shorter than a step stays empty, so a 96-long row gets 6 chokes covering 84 px.
    const double count = std::floor((horizontal ? row.w : row.h) / step);
    for (int i = 0; i < int(count); ++i) {
      const Rect c = horizontal ? Rect{row.x + i * step + 1, row.y, step - 2, row.h}
                                : Rect{row.x, row.y + i * step + 1, row.w, step - 2};
      roundedRect(cr, c, 1.5);
      fillVertical(cr, c, rgb(0x4D535A), rgb(0x2A2E33));
      cairo_new_path(cr);
      fillRect(cr, {c.x + c.w * 0.3, c.y + c.h * 0.3, c.w * 0.4, c.h * 0.4}, rgb(0x6C737A));
    }
  }
}

void paintHeatsink(cairo_t* cr, const Rect& r, const Colour& accent) {
  roundedRect(cr, r, 2.5);
  fillVertical(cr, r, rgb(0x9AA3AD), rgb(0x4D555E));
  cairo_new_path(cr);
  const bool horizontal = r.w >= r.h;
  // Fins across the long side.
  for (double t = 3; t < (horizontal ? r.w : r.h) - 2; t += 4) {
    if (horizontal)
      fillRect(cr, {r.x + t, r.y + 2, 1, r.h - 4}, rgb(0x30363D).withAlpha(0.7));
    else
      fillRect(cr, {r.x + 2, r.y + t, r.w - 4, 1}, rgb(0x30363D).withAlpha(0.7));
  }
  // Accent strip along the top or left edge, light from the top.
  if (horizontal)
    fillRect(cr, {r.x + 2, r.y, r.w - 4, 1.5}, accent.withAlpha(0.9));
  else
    fillRect(cr, {r.x, r.y + 2, 1.5, r.h - 4}, accent.withAlpha(0.9));
}

void paintSlot(cairo_t* cr, const Rect& r, const Colour& body, const Colour& latch) {
  roundedRect(cr, r, 1.5);
  setColour(cr, body);
  cairo_fill(cr);
  roundedRect(cr, r.inset(0.5), 1.5);
  setColour(cr, palette::white.withAlpha(0.16));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  const bool horizontal = r.w >= r.h;
  // A 1 px dark groove runs along the long axis and stops 3 px short of each end.
  const Rect groove = horizontal ? Rect{r.x + 3, r.centreY() - 0.5, r.w - 6, 1}
                                 : Rect{r.centreX() - 0.5, r.y + 3, 1, r.h - 6};
  fillRect(cr, groove, rgb(0x05070A));
  // Horizontal slots get a latch at both ends; upright slots get one latch below their bottom
  // edge.
  if (horizontal) {
    fillRect(cr, {r.x - 3, r.y - 1, 4, r.h + 2}, latch);
    fillRect(cr, {r.right() - 1, r.y - 1, 4, r.h + 2}, latch);
  } else {
    fillRect(cr, {r.x - 1, r.bottom() - 1, r.w + 2, 5}, latch);
  }
}

void paintSlots(cairo_t* cr, const BoardDesign& b) {
  using namespace palette;
  for (const Rect& d : b.dimms) paintSlot(cr, d, rgb(0x353D48), b.accent);
  for (const Rect& s : b.wideSlots) {
    // The armour is painted before the slot, so the slot sits on top of it with 2 px of armour
    // showing around it.
    if (b.armouredSlots) {
      const Rect armour = s.inset(-2);
      roundedRect(cr, armour, 2);
      fillVertical(cr, armour, rgb(0xD5DADF), rgb(0x8A929B));
      cairo_new_path(cr);
    }
    paintSlot(cr, s, rgb(0x2F3640), white.withAlpha(0.75));
  }
  for (const Rect& s : b.narrowSlots) paintSlot(cr, s, rgb(0x2F3640), white.withAlpha(0.6));
}

void paintChip(cairo_t* cr, const Rect& r) {
  // Pins on all four sides, then the package.
  for (double t = 2; t < r.w - 1; t += 3) {
    fillRect(cr, {r.x + t, r.y - 1.5, 1, 1.5}, rgb(0xB8BEC4));
    fillRect(cr, {r.x + t, r.bottom(), 1, 1.5}, rgb(0xB8BEC4));
  }
  for (double t = 2; t < r.h - 1; t += 3) {
    fillRect(cr, {r.x - 1.5, r.y + t, 1.5, 1}, rgb(0xB8BEC4));
    fillRect(cr, {r.right(), r.y + t, 1.5, 1}, rgb(0xB8BEC4));
  }
  roundedRect(cr, r, 1);
  fillVertical(cr, r, rgb(0x2A2D31), rgb(0x121416));
  cairo_new_path(cr);
  // A small dot near the top-left corner marks the package's orientation.
  cairo_arc(cr, r.x + 3, r.y + 3, 1, 0, 2 * M_PI);
  setColour(cr, rgb(0x5A5F66));
  cairo_fill(cr);
}

void paintChipset(cairo_t* cr, const BoardDesign& b) {
  const Rect& r = b.chipset;
  roundedRect(cr, r, 4);
  fillVertical(cr, r, rgb(0x8F98A2), rgb(0x454C54));
  cairo_new_path(cr);
  roundedRect(cr, r.inset(6), 3);
  setColour(cr, rgb(0x1B1F24));
  cairo_fill(cr);
  icons::fan(cr, r.inset(12), b.accent.withAlpha(0.6));
}

void paintSata(cairo_t* cr, const Rect& r) {
  const int ports = 4;
  // Four ports in a 2 by 2 grid, each cell trimmed by 1 px on every side: a 40 by 34 block gives
  // 18 by 15 ports.
  const int rows = ports / 2;
  const double h = r.h / rows;
  for (int i = 0; i < ports; ++i) {
    const int row = i / 2, column = i % 2;
    const Rect p{r.x + column * r.w / 2 + 1, r.y + row * h + 1, r.w / 2 - 2, h - 2};
    roundedRect(cr, p, 1.5);
    setColour(cr, rgb(0x2D3A4A));
    cairo_fill(cr);
    fillRect(cr, {p.x + 3, p.centreY() - 1, p.w - 6, 2}, rgb(0x0E1217));
  }
}

void paintFanHeader(cairo_t* cr, Point p) {
  const Rect housing{p.x - 8, p.y - 4, 16, 8};
  fillRect(cr, housing, rgb(0xE4E6E8));
  // Four pins 3.3 px apart across the 16 px housing.
  for (int i = 0; i < 4; ++i)
    fillRect(cr, {housing.x + 2 + i * 3.3, housing.y + 2.5, 1.6, 3}, rgb(0xC89B3C));
}

// Power connectors: a pin grid in a light housing, two pins across.
void paintPowerConnector(cairo_t* cr, const Rect& r) {
  // A width of zero or less draws nothing.
  if (r.w <= 0) return;
  roundedRect(cr, r, 1.5);
  fillVertical(cr, r, rgb(0xDADDE0), rgb(0x9EA4AA));
  cairo_new_path(cr);
  const bool upright = r.h > r.w;
  const double pitch = 4;
  // Pins run along the long side on a 4 px pitch, two across: a 12 by 64 upright connector gets 16
  // rows, 32 pins.
  const int count = int((upright ? r.h : r.w) / pitch);
  for (int i = 0; i < count; ++i)
    for (int j = 0; j < 2; ++j) {
      const double along = (upright ? r.y : r.x) + 1 + i * pitch;
      // The second pin column starts half the short side further across, 6 px for a 12-wide
      // housing.
      const double across = (upright ? r.x : r.y) + 1.5 + j * ((upright ? r.w : r.h) / 2);
      const Rect pin = upright ? Rect{across, along, 3, 2.5} : Rect{along, across, 2.5, 3};
      fillRect(cr, pin, rgb(0x2A2E33));
    }
}

// An M.2 socket with its stand-off.
void paintM2Slot(cairo_t* cr, const Rect& r, const Colour& accent) {
  // An m2Slot with a width of zero or less is skipped, which is how a design leaves the socket
  // out.
  if (r.w <= 0) return;
  roundedRect(cr, r, 1.5);
  setColour(cr, rgb(0x232830));
  cairo_fill(cr);
  roundedRect(cr, r.inset(0.5), 1.5);
  setColour(cr, accent.withAlpha(0.5));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // The stand-off dot sits 6 px past the right end, whichever way the socket runs.
  cairo_arc(cr, r.right() + 6, r.centreY(), 2.5, 0, 2 * M_PI);
  setColour(cr, rgb(0xB9C0C7));
  cairo_fill(cr);
}

void paintCapacitors(cairo_t* cr, const BoardDesign& b) {
  // A row of solid capacitors beside each choke row.
  for (const Rect& row : b.chokeRows) {
    const bool horizontal = row.w >= row.h;
    // Capacitors sit every 9 px along the row, 6 px beyond its bottom or right side. A 96-long row
    // gets t = 5, 14, …, 86, ten capacitors.
    for (double t = 5; t < (horizontal ? row.w : row.h) - 3; t += 9) {
      const Point c =
          horizontal ? Point{row.x + t, row.bottom() + 6} : Point{row.right() + 6, row.y + t};
      cairo_arc(cr, c.x, c.y, 3, 0, 2 * M_PI);
      fillVertical(cr, {c.x - 3, c.y - 3, 6, 6}, rgb(0xC3C8CD), rgb(0x70777F));
      cairo_new_path(cr);
    }
  }
}

}  // namespace

void paintFan(cairo_t* cr, Point centre, double diameter, const Colour& accent) {
  using namespace palette;
  // Everything scales with the radius: a dark well at 90%, the blades spanning 86% on either side,
  // and a 20% hub. The accent ring is stroked last, over the blades.
  const double r = diameter / 2;
  const Rect frame{centre.x - r, centre.y - r, diameter, diameter};
  roundedRect(cr, frame, r * 0.2);
  fillVertical(cr, frame, rgb(0x2E343B), rgb(0x15181C));
  cairo_new_path(cr);
  cairo_arc(cr, centre.x, centre.y, r * 0.9, 0, 2 * M_PI);
  setColour(cr, rgb(0x07090B));
  cairo_fill(cr);
  icons::fan(cr, {centre.x - r * 0.86, centre.y - r * 0.86, r * 1.72, r * 1.72}, rgb(0x59626C),
             0.3);
  cairo_arc(cr, centre.x, centre.y, r * 0.2, 0, 2 * M_PI);
  setColour(cr, accent);
  cairo_fill(cr);
  cairo_arc(cr, centre.x, centre.y, r * 0.9, 0, 2 * M_PI);
  setColour(cr, accent.withAlpha(0.5));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void paintBoard(cairo_t* cr, const BoardDesign& b, BoardDetail detail) {
  cairo_save(cr);
  paintPcb(cr, b, detail);
  paintIoPanel(cr, b);
  paintSlots(cr, b);
  paintChokes(cr, b);
  // Simple detail leaves out the traces, the mounting holes, the capacitors, the socket's contact
  // grid and the silkscreen.
  if (detail == BoardDetail::Full) paintCapacitors(cr, b);
  for (const Rect& h : b.heatsinks) paintHeatsink(cr, h, b.accent);
  paintSocket(cr, b, detail);
  paintChipset(cr, b);
  paintSata(cr, b.sata);
  for (const Rect& c : b.chips) paintChip(cr, c);
  for (const Point p : b.fanHeaders) paintFanHeader(cr, p);
  paintPowerConnector(cr, b.mainPower);
  paintPowerConnector(cr, b.cpuPower);
  paintM2Slot(cr, b.m2Slot, b.accent);
  if (detail == BoardDetail::Full) {
    const Rect& o = b.outline;
    text(cr, o.x + 22, o.bottom() - 8, b.silkscreen, {9, true}, palette::white.withAlpha(0.55));
  }
  cairo_restore(cr);
}

void paintBoardOnTray(cairo_t* cr, const BoardDesign& b) {
  cairo_save(cr);
  // Translating before scaling halves the board's own coordinates around the tray origin, so (300,
  // 170) lands at (346, 119).
  cairo_translate(cr, board_geometry::trayX, board_geometry::trayY);
  cairo_scale(cr, board_geometry::trayScale, board_geometry::trayScale);
  paintBoard(cr, b, BoardDetail::Simple);
  cairo_restore(cr);
}

void paintCoveredBoard(cairo_t* cr, const BoardDesign& b) {
  using namespace palette;
  paintBoard(cr, b, BoardDetail::Full);
  // Dim the board so the fans stand out.
  roundedRect(cr, b.outline, 6);
  // One translucent fill over the whole outline darkens every part painted so far.
  setColour(cr, graphite950.withAlpha(0.35));
  cairo_fill(cr);
  // The I/O cover: a dark shroud with an accent line, lit from the top.
  const Rect& c = b.ioCover;
  softShadow(cr, c, 6, 4, 0.6);
  roundedRect(cr, c, 6);
  fillVertical(cr, c, graphite600, graphite900);
  cairo_new_path(cr);
  roundedRect(cr, c.inset(0.5), 6);
  setColour(cr, b.accent.withAlpha(0.6));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // Faint lines every 6 px across the cover, from 8 px in to 30 px short of its right edge.
  for (double y = c.y + 8; y < c.bottom() - 6; y += 6)
    fadingLine(cr, c.x + 8, c.right() - 30, y, white.withAlpha(0.05));
  // CPU cooler over the socket, then the cover fans.
  const Point cpuFan = b.fans.empty() ? b.socket : b.fans.front();
  // The cooler is 1.35 times the socket size, so a socket of 82 gives 110.7 px.
  const double cooler = b.socketSize * 1.35;
  softShadow(cr, {cpuFan.x - cooler / 2, cpuFan.y - cooler / 2, cooler, cooler}, cooler * 0.1, 6,
             0.8);
  paintFan(cr, cpuFan, cooler, b.accent);
  // The fans after the first are all drawn at a fixed 38 px.
  for (std::size_t i = 1; i < b.fans.size(); ++i) paintFan(cr, b.fans[i], 38, b.accent);
}

}  // namespace skin
