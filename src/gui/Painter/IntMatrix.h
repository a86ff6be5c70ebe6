// A rows x cols matrix of ints in one block (luminance, glow and kernel values).
#pragma once

#include <vector>

namespace gs {

class IntMatrix {
 public:
  IntMatrix() = default;
  IntMatrix(int rows, int cols) { Resize(rows, cols); }

  // Keeps the allocation when it is large enough; the values are unspecified afterwards.
  void Resize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    values_.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols));
  }
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  int& operator()(int row, int col) { return values_[static_cast<std::size_t>(row) * cols_ + col]; }
  int operator()(int row, int col) const {
    return values_[static_cast<std::size_t>(row) * cols_ + col];
  }
  const int* Row(int row) const { return values_.data() + static_cast<std::size_t>(row) * cols_; }
  int* Row(int row) { return values_.data() + static_cast<std::size_t>(row) * cols_; }

 private:
  int rows_ = 0;
  int cols_ = 0;
  std::vector<int> values_;
};

}  // namespace gs
