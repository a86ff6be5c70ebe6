// The glow settings of one caption: a font and an outer-glow painter (opacity, radius, spread,
// colour, offset). Widgets draw through Painter(), which applies the font first.
#pragma once

#include <memory>

#include "gui/Painter/GsOuterGlowTextEffectPainter.h"
#include "gui/Painter/OuterGlowTextPainter.h"
#include "platform/TFont.h"
#include "platform/Types.h"

namespace gs {

class GsTextRadiationEffect : public TObject {
 public:
  // Starts with the painter's defaults (Opacity 255, Radius 0, Spread 0, Color 12582911, no
  // offset) and a default font.
  GsTextRadiationEffect();
  explicit GsTextRadiationEffect(TNotifyEvent onChange);
  // Copies font, glow settings and the OnChange closure.
  GsTextRadiationEffect(const GsTextRadiationEffect& other);
  GsTextRadiationEffect& operator=(const GsTextRadiationEffect&) = delete;
  ~GsTextRadiationEffect() override;

  // Copies font and glow settings (not OnChange); fires OnChange once.
  void Assign(const GsTextRadiationEffect& other);

  // Each setter fires OnChange only when the value changed.
  std::uint8_t Opacity() const { return glow_.Opacity; }
  void SetOpacity(std::uint8_t value);
  unsigned Radius() const { return static_cast<unsigned>(glow_.Radius); }
  void SetRadius(unsigned value);
  std::uint8_t Spread() const { return glow_.Spread; }
  void SetSpread(std::uint8_t value);
  TColor Color() const { return glow_.GlowColor; }
  void SetColor(TColor value);
  // RadiationX/Y and OffsetX/Y are two names of one stored offset.
  int RadiationX() const { return glow_.GlowOffset.X; }
  int RadiationY() const { return glow_.GlowOffset.Y; }
  void SetRadiationX(int value);
  void SetRadiationY(int value);
  int OffsetX() const { return RadiationX(); }
  int OffsetY() const { return RadiationY(); }
  void SetOffsetX(int value) { SetRadiationX(value); }
  void SetOffsetY(int value) { SetRadiationY(value); }
  // The font object itself; changes made on it directly do not fire OnChange.
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);

  TOuterGlowTextPainter& Glow() { return glow_; }
  // The painter that draws with this effect's font and glow.
  TTextPainter& Painter() { return *effectPainter_; }

  TNotifyEvent OnChange;

 private:
  void Changed();

  TFont font_;
  TOuterGlowTextPainter glow_;
  std::unique_ptr<GsOuterGlowTextEffectPainter> effectPainter_;
};

}  // namespace gs
