#include "gui/graphics/DamageRegion.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace gs {
namespace {

TRect UnionOf(const TRect& a, const TRect& b) {
  return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
               std::max(a.Bottom, b.Bottom)};
}

// Overlapping or sharing an edge: one rectangle paints both at no extra cost.
bool OverlapOrTouch(const TRect& a, const TRect& b) {
  return a.Left <= b.Right && b.Left <= a.Right && a.Top <= b.Bottom && b.Top <= a.Bottom;
}

std::int64_t AreaOf(const TRect& r) {
  return static_cast<std::int64_t>(r.Width()) * static_cast<std::int64_t>(r.Height());
}

}  // namespace

void DamageRegion::Add(const TRect& area) {
  if (area.IsEmpty() || whole_) return;
  TRect merged = area;
  // A merge may reach further areas, so look again until nothing touches.
  for (bool grew = true; grew;) {
    grew = false;
    for (auto it = areas_.begin(); it != areas_.end(); ++it) {
      if (!OverlapOrTouch(*it, merged)) continue;
      merged = UnionOf(*it, merged);
      areas_.erase(it);
      grew = true;
      break;
    }
  }
  areas_.push_back(merged);
  if (areas_.size() > kMaxAreas) MergeClosestPair();
}

void DamageRegion::MergeClosestPair() {
  std::size_t first = 0, second = 1;
  std::int64_t leastGrowth = std::numeric_limits<std::int64_t>::max();
  for (std::size_t i = 0; i < areas_.size(); ++i)
    for (std::size_t j = i + 1; j < areas_.size(); ++j) {
      const std::int64_t growth =
          AreaOf(UnionOf(areas_[i], areas_[j])) - AreaOf(areas_[i]) - AreaOf(areas_[j]);
      if (growth < leastGrowth) {
        leastGrowth = growth;
        first = i;
        second = j;
      }
    }
  const TRect merged = UnionOf(areas_[first], areas_[second]);
  areas_.erase(areas_.begin() + static_cast<std::ptrdiff_t>(second));
  areas_.erase(areas_.begin() + static_cast<std::ptrdiff_t>(first));
  // The merged area may now touch others: add it the usual way.
  Add(merged);
}

void DamageRegion::Clear() {
  whole_ = false;
  areas_.clear();
}

}  // namespace gs
