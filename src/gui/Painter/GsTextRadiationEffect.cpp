/*
 * Holds one caption's glow settings and reports each effective change through OnChange; every
 * setter compares before storing, so an equal value fires nothing. The glow values live in the
 * embedded TOuterGlowTextPainter. The effect painter made at construction keeps a reference back
 * to this object, which is why every constructor goes through the default one.
 */
#include "gui/Painter/GsTextRadiationEffect.h"

#include <utility>

namespace gs {

// Binding the painter to *this here gives each copy a painter that points at itself, not at the
// object it was copied from.
GsTextRadiationEffect::GsTextRadiationEffect()
    : effectPainter_(std::make_unique<GsOuterGlowTextEffectPainter>(*this)) {}

GsTextRadiationEffect::GsTextRadiationEffect(TNotifyEvent onChange) : GsTextRadiationEffect() {
  OnChange = std::move(onChange);
}

GsTextRadiationEffect::GsTextRadiationEffect(const GsTextRadiationEffect& other)
    : GsTextRadiationEffect() {
  font_.Assign(other.font_);
  glow_.Opacity = other.glow_.Opacity;
  glow_.Radius = other.glow_.Radius;
  glow_.Spread = other.glow_.Spread;
  glow_.GlowColor = other.glow_.GlowColor;
  glow_.GlowOffset = other.glow_.GlowOffset;
  OnChange = other.OnChange;
}

GsTextRadiationEffect::~GsTextRadiationEffect() = default;

void GsTextRadiationEffect::Assign(const GsTextRadiationEffect& other) {
  // Self-assignment returns before Changed, so it fires no OnChange.
  if (&other == this) return;
  font_.Assign(other.font_);
  glow_.Opacity = other.glow_.Opacity;
  glow_.Radius = other.glow_.Radius;
  glow_.Spread = other.glow_.Spread;
  glow_.GlowColor = other.glow_.GlowColor;
  glow_.GlowOffset = other.glow_.GlowOffset;
  Changed();
}

void GsTextRadiationEffect::Changed() {
  if (OnChange) OnChange(this);
}

void GsTextRadiationEffect::SetOpacity(std::uint8_t value) {
  if (value == glow_.Opacity) return;
  glow_.Opacity = value;
  Changed();
}

void GsTextRadiationEffect::SetRadius(unsigned value) {
  // Compared as int because the painter stores Radius signed.
  if (static_cast<int>(value) == glow_.Radius) return;
  glow_.Radius = static_cast<int>(value);
  Changed();
}

void GsTextRadiationEffect::SetSpread(std::uint8_t value) {
  if (value == glow_.Spread) return;
  glow_.Spread = value;
  Changed();
}

void GsTextRadiationEffect::SetColor(TColor value) {
  if (value == glow_.GlowColor) return;
  glow_.GlowColor = value;
  Changed();
}

void GsTextRadiationEffect::SetRadiationX(int value) {
  if (value == glow_.GlowOffset.X) return;
  glow_.GlowOffset.X = value;
  Changed();
}

void GsTextRadiationEffect::SetRadiationY(int value) {
  if (value == glow_.GlowOffset.Y) return;
  glow_.GlowOffset.Y = value;
  Changed();
}

void GsTextRadiationEffect::SetFont(const TFont& font) {
  // Only name, height, colour and style decide equality; a font that differs in nothing else is
  // not copied and fires nothing.
  const bool same = font.Name() == font_.Name() && font.Height() == font_.Height() &&
                    font.Color() == font_.Color() && font.Style() == font_.Style();
  if (same) return;
  font_.Assign(font);
  Changed();
}

}  // namespace gs
