// Builds the glow kernel (a flat core of Spread x radius, then a Gaussian fall-off, all scaled by
// Strength) and keeps the last filter until a parameter changes, so repeated paints reuse it.
#pragma once

#include <memory>

#include "gui/Painter/Filter.h"
#include "gui/Painter/NeighborWeightedFilter.h"

namespace gs {

class OuterGlowFilterFactory : public FilterFactory {
 public:
  // Spread and strength are 0..1; changing either drops the kept filter.
  void SetSpread(float spread);
  void SetStrength(float strength);
  float Spread() const { return spread_; }
  float Strength() const { return strength_; }

  // Square neighbourhoods only (rows == cols is a rule of the callers).
  const Filter& CreateFilter(int rows, int cols) override;

  // The kernel cell values for a radius, spread and strength (kept separate for its own use).
  static IntMatrix BuildKernel(int radius, float spread, float strength);
  // The filter kept from the last CreateFilter, or null.
  const NeighborWeightedFilter* Cached() const { return cached_.get(); }

 private:
  float spread_ = 0.0f;
  float strength_ = 1.0f;
  int cachedRadius_ = -1;
  std::unique_ptr<NeighborWeightedFilter> cached_;
};

}  // namespace gs
