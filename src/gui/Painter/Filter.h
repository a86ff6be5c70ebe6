// Image filters over int matrices, and the factories that build (and keep) them.
#pragma once

#include "gui/Painter/IntMatrix.h"

namespace gs {

class Filter {
 public:
  virtual ~Filter() = default;
  // The filtered value of cell (i, j) of the rows x cols window of `source` that starts at
  // (rowOffset, colOffset).
  virtual int Apply(const IntMatrix& source, int rowOffset, int colOffset, int rows, int cols, int i,
                    int j) const = 0;
};

class FilterFactory {
 public:
  virtual ~FilterFactory() = default;
  // The filter for a (2 rows + 1) x (2 cols + 1) neighbourhood. The factory keeps ownership.
  virtual const Filter& CreateFilter(int rows, int cols) = 0;
};

}  // namespace gs
