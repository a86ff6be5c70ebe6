#include "gui/Painter/NeighborWeightedFilter.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "gui/util/GsAssert.h"

namespace gs {

NeighborWeightedFilter::NeighborWeightedFilter(IntMatrix kernel, int radiusY, int radiusX, int divisor)
    : kernel_(std::move(kernel)), divisor_(divisor), radiusY_(radiusY), radiusX_(radiusX) {
  GS_ASSERT(kernel_.Rows() == 2 * radiusY + 1 && kernel_.Cols() == 2 * radiusX + 1);
  GS_ASSERT(divisor_ != 0);
}

int NeighborWeightedFilter::Apply(const IntMatrix& source, int rowOffset, int colOffset, int rows,
                                  int cols, int i, int j) const {
  const int firstDi = std::max(-radiusY_, -i), lastDi = std::min(radiusY_, rows - 1 - i);
  const int firstDj = std::max(-radiusX_, -j), lastDj = std::min(radiusX_, cols - 1 - j);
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
  return any ? static_cast<int>(best / divisor_) : 0;
}

}  // namespace gs
