// A description of a 32-bit premultiplied picture's rows as runs of fully transparent, opaque
// and partly transparent pixels. Blending a picture that does not change from frame to frame
// then skips the transparent runs without reading them and copies the opaque ones whole.
#pragma once

#include <cstdint>
#include <vector>

class TBitmap;

namespace platform {

class AlphaRuns {
 public:
  enum class Kind : std::uint8_t { kOpaque, kMixed };
  // Columns [begin, end) of one row; transparent black columns belong to no run.
  struct Run {
    int begin;
    int end;
    Kind kind;
  };

  // `picture` must be pf32bit.
  explicit AlphaRuns(const TBitmap& picture);

  // The runs of row `row`, left to right.
  const Run* RowBegin(int row) const { return runs_.data() + rowStarts_[row]; }
  const Run* RowEnd(int row) const { return runs_.data() + rowStarts_[row + 1]; }

 private:
  std::vector<Run> runs_;
  std::vector<std::uint32_t> rowStarts_;  // index of each row's first run; one extra at the end
};

}  // namespace platform
