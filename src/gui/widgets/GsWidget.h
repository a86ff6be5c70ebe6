// The base of every drawn widget: a rectangle in its parent's content coordinates with an ordered
// list of children (first = bottom), visibility and enabled flags, a caption, event closures and
// the virtual hooks through which concrete widgets paint and react to the pointer.
//
// Ownership: a widget owns its children; deleting a widget deletes its subtree. Deleting a widget
// that still has a parent detaches it first and clears every capture and pop-up pointer of its
// ancestors that named it or anything below it, so `delete widget` is always safe.
//
// The sources are split by concern: GsWidget.cpp (tree and properties), GsWidgetInput.cpp
// (pointer dispatch), GsWidgetPaint.cpp (painting).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/TBitmap.h"
#include "platform/Types.h"

class TForm;

namespace gs {

// How DrawGraphic treats the alpha channel of a source bitmap.
enum GsAlphaFormat : std::uint8_t { gafIgnored = 0, gafDefined = 1, gafPremultiplied = 2 };

enum GsWidgetOption : std::uint8_t {
  woDefault = 0,    // set by the constructor; nothing tests it
  woPropagate = 1,  // SetEnabled reaches the children; children's moves and presses reach us too
  woNoToggle = 2,   // check boxes: a click keeps the check state, no pressed look
  woLayer = 3,  // painted through an off-screen layer of the content size, shown from ScrollOffset
  woNoClick = 4,  // releasing the left button does not click
};

// A set of GsWidgetOption in one byte.
class GsWidgetOptions {
 public:
  GsWidgetOptions() = default;
  GsWidgetOptions(std::initializer_list<GsWidgetOption> options) {
    for (auto option : options) *this << option;
  }
  bool Contains(GsWidgetOption option) const { return (bits_ & Bit(option)) != 0; }
  GsWidgetOptions& operator<<(GsWidgetOption option) {
    bits_ |= Bit(option);
    return *this;
  }
  GsWidgetOptions& operator>>(GsWidgetOption option) {
    bits_ &= ~Bit(option);
    return *this;
  }
  friend bool operator==(const GsWidgetOptions&, const GsWidgetOptions&) = default;

 private:
  static std::uint8_t Bit(GsWidgetOption option) { return static_cast<std::uint8_t>(1u << option); }
  std::uint8_t bits_ = 0;
};

// What a host that repaints only part of its tree hears of a change (see SetHostDamage).
enum class DamageKind : std::uint8_t {
  Changed,  // the widget asked for a repaint (Invalidate)
  Moved,    // moved, resized, restacked, attached or detached: told for the place it left and
            // the place it took, with no repaint asked (as a move never asked for one)
};

class GsWidget : public TObject {
 public:
  using DamageHandler = std::function<void(const TRect& area, DamageKind kind)>;

  using NotifyEvent = std::function<void(GsWidget* sender)>;
  using MouseEvent =
      std::function<void(GsWidget* sender, TMouseButton button, TShiftState shift, int x, int y)>;
  using MouseMoveEvent = std::function<void(GsWidget* sender, TShiftState shift, int x, int y)>;

  GsWidget();
  ~GsWidget() override;
  GsWidget(const GsWidget&) = delete;
  GsWidget& operator=(const GsWidget&) = delete;

  // --- tree
  GsWidget* Parent() const { return parent_; }
  // Moves this widget to the top of `parent`'s children (nullptr detaches); nothing when unchanged.
  virtual void SetParent(GsWidget* parent);
  // Children in paint order: first = bottom, last = top.
  const std::vector<GsWidget*>& Children() const { return children_; }
  void BringToFront();
  void SendToBack();

  // --- geometry (parent content coordinates); none of these repaint
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  virtual void SetLeft(int left);
  virtual void SetTop(int top);
  virtual void SetWidth(int width);
  virtual void SetHeight(int height);
  // Stores all four, raises the content size to at least the new size, fires OnResize when the
  // size changed.
  void SetBounds(int left, int top, int width, int height);
  // Content origin: added to incoming pointer coordinates, source origin of a woLayer layer.
  TPoint ScrollOffset() const { return scrollOffset_; }
  void SetScrollOffset(int x, int y);
  // Left <= x < Left + Width and Top <= y < Top + Height, in parent content coordinates.
  virtual bool ContainsPoint(int x, int y) const;

  // --- state
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  // With woPropagate the children follow.
  virtual void SetEnabled(bool enabled);
  const UnicodeString& Caption() const { return caption_; }
  virtual void SetCaption(const UnicodeString& caption);
  bool Hovered() const { return hovered_; }
  // The widget that took the last press: a child, this widget itself, or null.
  GsWidget* Captured() const { return captured_; }

  // --- host
  // The form that repaints the tree when any widget of it asks (set on the root only).
  void SetHostForm(TForm* form);
  TForm* HostForm() const { return hostForm_; }
  // For hosts that are not forms: called instead of a form's Invalidate.
  void SetHostInvalidate(std::function<void()> invalidate);
  // For a host that repaints only what changed (set on the root, besides the form): every
  // Invalidate and every move below the root reaches it with the area it touched, in the
  // root's parent coordinates (the frame's), instead of a plain repaint request.
  void SetHostDamage(DamageHandler damage) { hostDamage_ = std::move(damage); }
  // Asks the root's host to repaint; a host with a damage handler hears this widget's
  // PaintedArea. Nothing without a host.
  void Invalidate();
  // Where this widget and its shown children paint, in the root's parent coordinates: their
  // bounds, each cut to the window of the layers it lies in (children may paint outside their
  // parent). Empty when a parent is hidden. The widget's own bounds count even when it is
  // hidden, so hiding it damages the place it leaves.
  TRect PaintedArea() const;

  // --- painting
  // Paints this widget and its subtree onto `target` (the host's entry point).
  void PaintTree(TBitmap& target);
  // Paints only what falls inside `area` (target pixels): nothing outside it is touched, so
  // the caller clears `area` first and the rest of `target` keeps the last paint.
  void PaintTreeWithin(TBitmap& target, const TRect& area);
  // Draws `source` with its top-left corner at at.Left/at.Top in its own size, as AlphaFormat
  // and AlphaValue say.
  void DrawGraphic(TBitmap& target, const TRect& at, const TBitmap& source);

  // --- pointer input (the host's entry points; x, y in the parent's content coordinates)
  void MouseMove(TShiftState shift, int x, int y);
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // The pointer left this widget: leaves the hovered children, releases the capture.
  void LeaveTree();
  // The topmost child under (x, y) (this widget's content coordinates) that takes the pointer.
  GsWidget* ChildAt(int x, int y) const;

  // --- plain settings
  GsWidget* PopupOwner = nullptr;  // child showing a drop-down; told of every press inside us
  int ContentWidth = 0;            // scrollable content size; woLayer layer size
  int ContentHeight = 0;
  GsWidgetOptions Options{woDefault};
  bool IgnoreMouse = false;       // skipped by hit testing: presses fall through
  std::uint8_t AlphaValue = 255;  // constant opacity of DrawGraphic
  GsAlphaFormat AlphaFormat = gafPremultiplied;

  // --- events (sender first; skipped when empty)
  NotifyEvent OnPaint;  // after the widget and its children were painted
  NotifyEvent OnClick;
  MouseEvent OnMouseDown;
  MouseEvent OnMouseUp;
  MouseMoveEvent OnMouseMove;
  NotifyEvent OnMouseEnter;
  NotifyEvent OnMouseLeave;
  NotifyEvent OnResize;

 protected:
  // Draws the widget itself onto `target` within `area` (its own coordinates).
  virtual void Paint(TBitmap& target, const TRect& area) {}
  // A press somewhere inside this widget while it is PopupOwner of an ancestor (pop-up lists).
  virtual void NotifyPress(GsWidget* pressed) {}
  virtual void DoMouseMove(TShiftState shift, int x, int y) {}
  virtual void DoMouseDown(TMouseButton button, TShiftState shift, int x, int y) {}
  virtual void DoMouseUp(TMouseButton button, TShiftState shift, int x, int y) {}
  virtual void DoMouseLeave() {}
  virtual void DoMouseEnter() {}
  virtual void DoClick() {}

  // For subclasses that keep their own flag in step (no repaint, no propagation).
  void StoreEnabled(bool enabled) { enabled_ = enabled; }

 private:
  friend void PaintWidget(GsWidget& widget, TBitmap& target);

  bool TakesPointer() const { return enabled_ && visible_ && !IgnoreMouse; }
  TPoint ToContent(int x, int y) const;
  GsWidget* CapturedChild() const { return captured_ == this ? nullptr : captured_; }
  void SetCaptured(GsWidget* widget);
  bool HasChild(const GsWidget* child) const;
  void RemoveChild(const GsWidget* child);
  void ForgetPointersInto(const GsWidget* subtree);
  bool IsInSubtreeOf(const GsWidget* root) const;
  void PaintThroughLayer(TBitmap& target);
  // Own bounds and the shown children's PaintedExtent, in the parent's content coordinates.
  TRect PaintedExtent() const;
  // An area in this widget's content coordinates, where it lands in the parent's.
  TRect LiftToParent(const TRect& inContent) const;
  const GsWidget& Root() const;
  // Tells the root's damage handler, if any, that this widget moved (see DamageKind::Moved).
  void ReportMove() const;

  GsWidget* parent_ = nullptr;
  std::vector<GsWidget*> children_;  // owned
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  bool hovered_ = false;
  GsWidget* captured_ = nullptr;
  TForm* hostForm_ = nullptr;
  std::function<void()> hostInvalidate_;
  DamageHandler hostDamage_;
  TPoint scrollOffset_;
  UnicodeString caption_;
  std::unique_ptr<TBitmap> layer_;  // woLayer only: kept between paints, cleared before each
};

// Paints `widget` and its subtree onto `target`: each widget with the viewport origin moved to
// its top-left corner and clipped to its own bounds, children over their parent.
void PaintWidget(GsWidget& widget, TBitmap& target);

}  // namespace gs
