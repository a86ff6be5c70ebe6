// A weighted dilation: each cell becomes the largest neighbour value times its kernel weight,
// divided by the divisor.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/Painter/Filter.h"

namespace gs {

class NeighborWeightedFilter : public Filter {
 public:
  // `kernel` is (2 radiusY + 1) x (2 radiusX + 1).
  NeighborWeightedFilter(IntMatrix kernel, int radiusY, int radiusX, int divisor = 256);

  // max over di in [-RadiusY, RadiusY], dj in [-RadiusX, RadiusX] with (i + di, j + dj) inside
  // rows x cols of source[rowOffset + i + di][colOffset + j + dj] * Kernel[di + RadiusY][dj +
  // RadiusX], integer-divided by Divisor; 0 when no neighbour lies inside.
  int Apply(const IntMatrix& source, int rowOffset, int colOffset, int rows, int cols, int i,
            int j) const override;
  // The same values as Apply cell by cell. With non-negative weights and values it spreads each
  // non-zero value to its neighbours instead, which skips the empty space around text.
  void ApplyToAll(const IntMatrix& source, IntMatrix& out) const override;

  const IntMatrix& Kernel() const { return kernel_; }
  int Divisor() const { return divisor_; }
  int RadiusY() const { return radiusY_; }
  int RadiusX() const { return radiusX_; }

 private:
  IntMatrix kernel_;
  int divisor_;
  int radiusY_;
  int radiusX_;
  bool weightsNonNegative_ = true;
  mutable std::vector<std::int64_t> spreadScratch_;  // kept between paints (main thread only)
};

}  // namespace gs
