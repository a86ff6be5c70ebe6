/*
 * Steps Position toward Target: with Factor 0.2 a gap of 10 moves 2, a gap of 0.4 snaps.
 */
#include "gui/animation/EasingPoint.h"

#include <cmath>

void EasingPoint::Advance() {
  const double dx = Target.X - Position.X;
  const double dy = Target.Y - Position.Y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length >= Threshold && length * Factor >= 0.1) {
    Position.X += dx * Factor;
    Position.Y += dy * Factor;
  } else {
    Position = Target;
  }
}
