// The parts of a frame that must be painted again before it is shown: a few rectangles, or the
// whole frame. Overlapping and touching rectangles are merged, so the areas never overlap and
// no pixel is painted twice; past kMaxAreas the closest two are merged as well.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/Types.h"

namespace gs {

class DamageRegion {
 public:
  static constexpr std::size_t kMaxAreas = 8;

  // Adds `area`; an empty one changes nothing.
  void Add(const TRect& area);
  // From now on the whole frame is damaged, whatever was added before or is added after.
  void AddWhole() { whole_ = true; }
  // Forgets everything: nothing is damaged.
  void Clear();

  bool IsWhole() const { return whole_; }
  bool IsEmpty() const { return !whole_ && areas_.empty(); }
  // The damaged areas (meaningless when IsWhole).
  const std::vector<TRect>& Areas() const { return areas_; }

 private:
  void MergeClosestPair();

  bool whole_ = false;
  std::vector<TRect> areas_;
};

}  // namespace gs
