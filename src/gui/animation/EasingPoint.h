// The exponential approach behind every sliding motion: each step covers a fixed share of the
// remaining distance until what is left is too small to see, then lands on the target exactly.
#pragma once

// A position or distance in fractional pixels.
struct EasingVector {
  double X = 0.0;
  double Y = 0.0;
  friend bool operator==(const EasingVector&, const EasingVector&) = default;
};

struct EasingPoint {
  EasingVector Position;
  EasingVector Target;
  double Factor = 0.2;     // share of the remaining distance covered per step
  double Threshold = 1.0;  // remaining distances below this snap to the target

  void SetPosition(double x, double y) { Position = EasingVector{x, y}; }
  void SetTarget(double x, double y) { Target = EasingVector{x, y}; }
  // One step towards Target; snaps when the distance is under Threshold or the step would be
  // under a tenth of a pixel (so a small Factor cannot crawl forever).
  void Advance();
};
