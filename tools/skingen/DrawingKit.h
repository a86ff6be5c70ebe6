#pragma once

#include "Palette.h"
#include "Picture.h"

#include <cairo.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

// The small drawing kit every screen shares: rounded panels lit from the top, glows,
// gradients and text. One light direction (from the top) and one set of radii keep the
// pictures consistent.
namespace skin {

class SkinOutput;

struct Rect {
  double x = 0, y = 0, w = 0, h = 0;

  Rect inset(double d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
  double right() const { return x + w; }
  double bottom() const { return y + h; }
  double centreX() const { return x + w / 2; }
  double centreY() const { return y + h / 2; }
};

inline Rect bounds(const Picture& p) { return {0, 0, double(p.width()), double(p.height())}; }

// The four looks of a skinned control and the file suffix of each.
enum class State { Normal, Over, Down, Unavailable };
const char* suffix(State state);

namespace radius {
inline constexpr double window = 14;
inline constexpr double panel = 8;
inline constexpr double control = 5;
}  // namespace radius

void setColour(cairo_t* cr, const Colour& c);
void roundedRect(cairo_t* cr, const Rect& r, double radius);

// Fills the current path with a top-to-bottom gradient and keeps the path.
void fillVertical(cairo_t* cr, const Rect& r, const Colour& top, const Colour& bottom);

enum class PanelDepth { Raised, Sunken };
// A graphite panel: body gradient, a thin light line along the top edge, a dark rim.
void panel(cairo_t* cr, const Rect& r, double radius, PanelDepth depth = PanelDepth::Raised,
           double opacity = 1.0);

// A soft dark halo around a rounded rectangle (drawn outside it), built from stacked rims.
void softShadow(cairo_t* cr, const Rect& r, double radius, double spread, double alpha);

// A radial glow centred on (cx, cy) that fades to nothing at `radius`.
void glow(cairo_t* cr, double cx, double cy, double radius, const Colour& c);

// A light line of `c` that fades out at both ends.
void fadingLine(cairo_t* cr, double x0, double x1, double y, const Colour& c, double width = 1);

enum class Align { Left, Centre, Right };
struct Font {
  double size = 12;
  bool bold = false;
  const char* family = "DejaVu Sans";
};
// Draws one line of text whose baseline sits at y.
void text(cairo_t* cr, double x, double y, std::string_view s, const Font& font, const Colour& c,
          Align align = Align::Left);
double textWidth(cairo_t* cr, std::string_view s, const Font& font);

// A standard push-button face (used by every skinned button).
void buttonFace(cairo_t* cr, const Rect& r, double radius, State state);

// Writes stem + suffix + ".png" for each state, each drawn by `draw` on a fresh picture.
using StateDrawing = std::function<void(cairo_t*, const Rect&, State)>;
void writeStates(SkinOutput& out, std::string_view stem, int width, int height,
                 std::initializer_list<State> states, const StateDrawing& draw);

// Draws one picture of the given size, starting fully transparent, and writes it as `name`.
void writeDrawn(SkinOutput& out, std::string_view name, int width, int height,
                const std::function<void(cairo_t*, const Rect&)>& draw);

}  // namespace skin
