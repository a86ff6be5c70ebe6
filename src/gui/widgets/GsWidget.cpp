/*
 * Keeps the widget tree, its geometry and state, and reports changes to the host attached at the
 * root. Moves, resizes and tree changes call ReportMove, which gives a damage handler the painted
 * area as Moved; position changes report both the old place and the new one. Property changes call
 * Invalidate, which gives a damage handler Changed, or else asks the form or the plain callback to
 * repaint. PaintedArea lifts a widget's extent through each ancestor, clipping at layers, into the
 * root's parent coordinates.
 */
#include "gui/widgets/GsWidget.h"

#include <algorithm>
#include <utility>

#include "platform/ClippedSurface.h"
#include "platform/TForm.h"

namespace gs {

namespace {

// An empty side is ignored, so the union of an empty rect and (5,5,10,10) is (5,5,10,10).
TRect UnionOf(const TRect& a, const TRect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
               std::max(a.Bottom, b.Bottom)};
}

}  // namespace

GsWidget::GsWidget() = default;

GsWidget::~GsWidget() {
  // A widget deleted on its own leaves no dangling pointer behind in the tree above it.
  if (parent_ != nullptr) {
    // Reported while still attached, so the root's handler hears the place this widget leaves.
    // Once detached, this widget would be its own root.
    ReportMove();
    // Only ancestors can point into this subtree from outside it; the pointers inside go away with
    // it.
    for (GsWidget* ancestor = parent_; ancestor != nullptr; ancestor = ancestor->parent_)
      ancestor->ForgetPointersInto(this);
    parent_->RemoveChild(this);
    parent_ = nullptr;
  }
  // The children go with us; they need not tidy up a parent that is going away.
  std::vector<GsWidget*> children = std::move(children_);
  children_.clear();
  for (GsWidget* child : children) {
    child->parent_ = nullptr;
    delete child;
  }
}

// --- tree

void GsWidget::SetParent(GsWidget* parent) {
  // Passing the current parent is a no-op and does not raise the widget to the top.
  if (parent == parent_) return;
  if (parent_ != nullptr) {
    ReportMove();
    for (GsWidget* ancestor = parent_; ancestor != nullptr; ancestor = ancestor->parent_)
      ancestor->ForgetPointersInto(this);
    parent_->RemoveChild(this);
  }
  parent_ = parent;
  if (parent_ != nullptr) parent_->children_.push_back(this);
  // With a null parent this widget is its own root, so only its own damage handler hears.
  ReportMove();
}

void GsWidget::BringToFront() {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  // A widget already on top, or missing from its parent's list, reports nothing.
  if (it == siblings.end() || it + 1 == siblings.end()) return;
  siblings.erase(it);
  siblings.push_back(this);
  ReportMove();
}

void GsWidget::SendToBack() {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  auto it = std::find(siblings.begin(), siblings.end(), this);
  // A widget already at the bottom, or missing from its parent's list, reports nothing.
  if (it == siblings.end() || it == siblings.begin()) return;
  siblings.erase(it);
  siblings.insert(siblings.begin(), this);
  ReportMove();
}

bool GsWidget::HasChild(const GsWidget* child) const {
  return std::find(children_.begin(), children_.end(), child) != children_.end();
}

void GsWidget::RemoveChild(const GsWidget* child) { std::erase(children_, child); }

bool GsWidget::IsInSubtreeOf(const GsWidget* root) const {
  for (const GsWidget* w = this; w != nullptr; w = w->parent_)
    if (w == root) return true;
  return false;
}

void GsWidget::ForgetPointersInto(const GsWidget* subtree) {
  // A self-capture by the ancestor stays; only captures that lead into the subtree are cleared.
  if (captured_ != nullptr && captured_ != this && captured_->IsInSubtreeOf(subtree))
    captured_ = nullptr;
  if (PopupOwner != nullptr && PopupOwner->IsInSubtreeOf(subtree)) PopupOwner = nullptr;
}

// --- geometry

void GsWidget::SetLeft(int left) {
  if (left == left_) return;
  ReportMove();
  left_ = left;
  ReportMove();
}

void GsWidget::SetTop(int top) {
  if (top == top_) return;
  ReportMove();
  top_ = top;
  ReportMove();
}
void GsWidget::SetWidth(int width) { SetBounds(left_, top_, width, height_); }
void GsWidget::SetHeight(int height) { SetBounds(left_, top_, width_, height); }

void GsWidget::SetBounds(int left, int top, int width, int height) {
  // A resize counts as a move too, so size changes damage the old and new areas.
  const bool resized = width != width_ || height != height_;
  const bool moved = resized || left != left_ || top != top_;
  if (moved) ReportMove();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (moved) ReportMove();
  // The content size only grows: width 200 and then 100 leaves ContentWidth at 200.
  ContentWidth = std::max(ContentWidth, width);
  ContentHeight = std::max(ContentHeight, height);
  if (resized && OnResize) OnResize(this);
}

void GsWidget::SetScrollOffset(int x, int y) {
  if (x == scrollOffset_.X && y == scrollOffset_.Y) return;
  // A layer shows another part of its content; elsewhere only the pointer's mapping changes.
  if (Options.Contains(woLayer)) ReportMove();
  scrollOffset_ = TPoint{x, y};
}

bool GsWidget::ContainsPoint(int x, int y) const {
  // Half-open on both axes, so a zero width or height contains no point.
  return left_ <= x && x < left_ + width_ && top_ <= y && y < top_ + height_;
}

// --- state

void GsWidget::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Invalidate();
}

void GsWidget::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (Options.Contains(woPropagate)) {
    // The list is copied because a child's SetEnabled may restructure the tree. HasChild skips
    // children that have left since.
    const std::vector<GsWidget*> children = children_;
    for (GsWidget* child : children)
      if (HasChild(child)) child->SetEnabled(enabled);
  }
  Invalidate();
}

void GsWidget::SetCaption(const UnicodeString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Invalidate();
}

// --- host

void GsWidget::SetHostForm(TForm* form) {
  hostForm_ = form;
  // A form and a plain callback exclude each other; the damage handler is kept apart from both.
  hostInvalidate_ = nullptr;
}

void GsWidget::SetHostInvalidate(std::function<void()> invalidate) {
  hostForm_ = nullptr;
  hostInvalidate_ = std::move(invalidate);
}

void GsWidget::Invalidate() {
  GsWidget* root = this;
  while (root->parent_ != nullptr) root = root->parent_;
  // Only the root's hosts are asked: the damage handler first, then the form, then the callback.
  if (root->hostDamage_)
    root->hostDamage_(PaintedArea(), DamageKind::Changed);
  else if (root->hostForm_ != nullptr)
    root->hostForm_->Invalidate();
  else if (root->hostInvalidate_)
    root->hostInvalidate_();
}

// --- damage

const GsWidget& GsWidget::Root() const {
  const GsWidget* root = this;
  while (root->parent_ != nullptr) root = root->parent_;
  return *root;
}

void GsWidget::ReportMove() const {
  const GsWidget& root = Root();
  // Without a damage handler a move reaches no one and causes no repaint.
  if (root.hostDamage_) root.hostDamage_(PaintedArea(), DamageKind::Moved);
}

TRect GsWidget::PaintedExtent() const {
  TRect extent = BoundsRect();
  for (const GsWidget* child : children_) {
    // Hidden children add nothing, but this widget's own bounds count even when it is hidden.
    if (!child->visible_) continue;
    const TRect inContent = child->PaintedExtent();
    if (inContent.IsEmpty()) continue;
    extent = UnionOf(extent, LiftToParent(inContent));
  }
  return extent;
}

TRect GsWidget::LiftToParent(const TRect& inContent) const {
  // A layer shows its content from ScrollOffset within its own bounds; elsewhere children
  // paint at their place, wherever that is.
  if (!Options.Contains(woLayer)) return platform::OffsetRect(inContent, TPoint{left_, top_});
  // A layer at (10,20) with scroll (0,50) shifts child area (0,60,30,70) by (10,-30) to
  // (10,30,40,40), then cuts it to its bounds.
  const TRect shown =
      platform::OffsetRect(inContent, TPoint{left_ - scrollOffset_.X, top_ - scrollOffset_.Y});
  return platform::IntersectRect(shown, BoundsRect());
}

TRect GsWidget::PaintedArea() const {
  TRect area = PaintedExtent();
  for (const GsWidget* parent = parent_; parent != nullptr; parent = parent->parent_) {
    // The walk includes the root, so the result lands in the root's parent coordinates.
    if (!parent->visible_ || area.IsEmpty()) return TRect{};
    area = parent->LiftToParent(area);
  }
  // Any empty result becomes a default TRect.
  return area.IsEmpty() ? TRect{} : area;
}

}  // namespace gs
