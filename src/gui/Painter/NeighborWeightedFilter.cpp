/*
 * Weighted dilation over integer matrices. Apply gathers one output cell from its clipped
 * neighbourhood. ApplyToAll fills a whole matrix, either through the base class or by scattering
 * each non-zero source value to the cells it reaches. The kernel's sign, found in the constructor,
 * and a sign scan of the source choose between the two, and the scatter buffer persists in
 * spreadScratch_ between calls.
 */
#include "gui/Painter/NeighborWeightedFilter.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "gui/util/GsAssert.h"

namespace gs {

NeighborWeightedFilter::NeighborWeightedFilter(IntMatrix kernel, int radiusY, int radiusX,
                                               int divisor)
    : kernel_(std::move(kernel)), divisor_(divisor), radiusY_(radiusY), radiusX_(radiusX) {
  GS_ASSERT(kernel_.Rows() == 2 * radiusY + 1 && kernel_.Cols() == 2 * radiusX + 1);
  GS_ASSERT(divisor_ != 0);
  // One negative kernel cell turns the scatter path off for this filter.
  for (int i = 0; i < kernel_.Rows(); ++i)
    for (int j = 0; j < kernel_.Cols(); ++j)
      weightsNonNegative_ = weightsNonNegative_ && kernel_(i, j) >= 0;
}

int NeighborWeightedFilter::Apply(const IntMatrix& source, int rowOffset, int colOffset, int rows,
                                  int cols, int i, int j) const {
  // The ranges keep i + di inside 0..rows-1: with radiusY 2, i 0 and rows 5, di runs 0..2.
  const int firstDi = std::max(-radiusY_, -i), lastDi = std::min(radiusY_, rows - 1 - i);
  const int firstDj = std::max(-radiusX_, -j), lastDj = std::min(radiusX_, cols - 1 - j);
  // Products are 64-bit so that an int value times an int weight cannot overflow; `any` lets the
  // first product seed the maximum even when it is negative.
  std::int64_t best = 0;
  bool any = false;
  for (int di = firstDi; di <= lastDi; ++di) {
    const int* sourceRow = source.Row(rowOffset + i + di) + colOffset + j;
    const int* kernelRow = kernel_.Row(di + radiusY_) + radiusX_;
    for (int dj = firstDj; dj <= lastDj; ++dj) {
      const std::int64_t weighted = static_cast<std::int64_t>(sourceRow[dj]) * kernelRow[dj];
      if (!any || weighted > best) best = weighted;
      any = true;
    }
  }
  // Integer division truncates toward zero, e.g. 255 * 131 / 256 gives 130.
  return any ? static_cast<int>(best / divisor_) : 0;
}

void NeighborWeightedFilter::ApplyToAll(const IntMatrix& source, IntMatrix& out) const {
  const int rows = source.Rows(), cols = source.Cols();
  bool valuesNonNegative = true;
  for (int i = 0; i < rows && valuesNonNegative; ++i)
    for (int j = 0; j < cols; ++j) valuesNonNegative = valuesNonNegative && source(i, j) >= 0;
  if (!weightsNonNegative_ || !valuesNonNegative || divisor_ < 0) {
    Filter::ApplyToAll(source, out);
    return;
  }

  // Every product is >= 0 and each cell has itself as a neighbour, so the maximum starts at 0
  // and only non-zero values can raise it. Source (p, q) reaches output (p - di, q - dj) with
  // weight Kernel[di + RadiusY][dj + RadiusX], exactly as Apply gathers it.
  std::vector<std::int64_t>& best = spreadScratch_;
  // assign refills the buffer with zeros and keeps its capacity from earlier paints.
  best.assign(static_cast<std::size_t>(rows) * cols, 0);
  for (int p = 0; p < rows; ++p) {
    const int* sourceRow = source.Row(p);
    for (int q = 0; q < cols; ++q) {
      const std::int64_t value = sourceRow[q];
      if (value == 0) continue;
      // Output row p - di must lie in 0..rows-1: with rows 4, p 3 and radius 2, di runs 0..2 and
      // reaches rows 3, 2 and 1.
      const int firstDi = std::max(-radiusY_, p - (rows - 1)), lastDi = std::min(radiusY_, p);
      const int firstDj = std::max(-radiusX_, q - (cols - 1)), lastDj = std::min(radiusX_, q);
      for (int di = firstDi; di <= lastDi; ++di) {
        const int* kernelRow = kernel_.Row(di + radiusY_) + radiusX_;
        std::int64_t* outRow = best.data() + static_cast<std::size_t>(p - di) * cols + q;
        for (int dj = firstDj; dj <= lastDj; ++dj) {
          const std::int64_t weighted = value * kernelRow[dj];
          if (weighted > outRow[-dj]) outRow[-dj] = weighted;
        }
      }
    }
  }
  out.Resize(rows, cols);
  for (int i = 0; i < rows; ++i) {
    int* outRow = out.Row(i);
    for (int j = 0; j < cols; ++j)
      outRow[j] = static_cast<int>(best[static_cast<std::size_t>(i) * cols + j] / divisor_);
  }
}

}  // namespace gs
