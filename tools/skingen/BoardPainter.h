#pragma once

#include "BoardCatalog.h"

// Paints a board design in level-picture coordinates; callers scale the context for the
// smaller views (chassis level, mini-map).
namespace skin {

enum class BoardDetail { Full, Simple };

void paintBoard(cairo_t* cr, const BoardDesign& board, BoardDetail detail);

// The cover level: the board with its I/O cover in place, the CPU cooler on the socket and
// the cover fans drawn where the design puts them.
void paintCoveredBoard(cairo_t* cr, const BoardDesign& board);

// The board at half size where the chassis level's case holds it.
void paintBoardOnTray(cairo_t* cr, const BoardDesign& board);

// A fan seen from above: frame, blades and hub, `diameter` across.
void paintFan(cairo_t* cr, Point centre, double diameter, const Colour& accent);

}  // namespace skin
