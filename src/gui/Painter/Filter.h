// Image filters over int matrices, and the factories that build (and keep) them.
#pragma once

#include "gui/Painter/IntMatrix.h"

namespace gs {

class Filter {
 public:
  virtual ~Filter() = default;
  // The filtered value of cell (i, j) of the rows x cols window of `source` that starts at
  // (rowOffset, colOffset).
  virtual int Apply(const IntMatrix& source, int rowOffset, int colOffset, int rows, int cols,
                    int i, int j) const = 0;
  // out(i, j) = Apply(source, 0, 0, rows, cols, i, j) for every cell; filters may do it faster.
  virtual void ApplyToAll(const IntMatrix& source, IntMatrix& out) const {
    out.Resize(source.Rows(), source.Cols());
    for (int i = 0; i < source.Rows(); ++i)
      for (int j = 0; j < source.Cols(); ++j)
        out(i, j) = Apply(source, 0, 0, source.Rows(), source.Cols(), i, j);
  }
};

class FilterFactory {
 public:
  virtual ~FilterFactory() = default;
  // The filter for a (2 rows + 1) x (2 cols + 1) neighbourhood. The factory keeps ownership.
  virtual const Filter& CreateFilter(int rows, int cols) = 0;
};

}  // namespace gs
