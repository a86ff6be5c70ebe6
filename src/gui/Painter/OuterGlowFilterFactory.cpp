/*
 * Turns spread and strength into a square kernel and keeps one NeighborWeightedFilter built from
 * it. The setters drop that filter, and CreateFilter rebuilds it only when it is missing or the
 * radius differs.
 */
#include "gui/Painter/OuterGlowFilterFactory.h"

#include <algorithm>
#include <cmath>

#include "gui/util/GsAssert.h"

namespace gs {

void OuterGlowFilterFactory::SetSpread(float spread) {
  if (spread == spread_) return;
  spread_ = spread;
  cached_.reset();
}

void OuterGlowFilterFactory::SetStrength(float strength) {
  if (strength == strength_) return;
  strength_ = strength;
  cached_.reset();
}

IntMatrix OuterGlowFilterFactory::BuildKernel(int radius, float spread, float strength) {
  const int size = 2 * radius + 1;
  IntMatrix kernel(size, size);
  if (radius == 0) {
    // Radius 0 gives a single cell; strength 1 makes it 256, which the divisor of 256 turns back
    // into the source value.
    kernel(0, 0) = static_cast<int>(strength * 256);
    return kernel;
  }
  const double core = radius * static_cast<double>(spread);
  const double width = radius - core + 1;
  for (int i = 0; i < size; ++i) {
    for (int k = 0; k < size; ++k) {
      const double dist =
          std::sqrt(static_cast<double>((i - radius) * (i - radius) + (k - radius) * (k - radius)));
      double weight = 1.0;
      if (dist > core)
        weight = std::min(1.0, std::exp(-(dist - core) * (dist - core) / (2 * width)));
      kernel(i, k) = static_cast<int>(256 * weight * strength);
    }
  }
  return kernel;
}

const Filter& OuterGlowFilterFactory::CreateFilter(int r, int c) {
  GS_ASSERT(r == c);
  if (cached_ == nullptr || cachedRadius_ != r) {
    cached_ =
        std::make_unique<NeighborWeightedFilter>(BuildKernel(r, spread_, strength_), r, r, 256);
    cachedRadius_ = r;
  }
  return *cached_;
}

}  // namespace gs
