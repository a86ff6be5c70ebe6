// Painting of GsWidget: the tree is painted into the host's back buffer, each widget with the
// viewport origin at its own top-left corner and clipped to its own bounds only (a child may
// paint outside its parent, as the skins expect). A host that knows what changed paints the
// tree within those areas only: every clip is then cut to the area.

#include <algorithm>
#include <optional>

#include "gui/graphics/CanvasStateSaver.h"
#include "gui/graphics/Compositing.h"
#include "gui/widgets/GsWidget.h"
#include "platform/ClippedSurface.h"

namespace gs {

namespace {

// While a layer is painted: the part of it that will be blended, in the layer's pixels. Nothing
// drawn elsewhere in the layer is ever seen, so the clip of every widget in it is cut to this
// (a child still paints outside its parent's bounds, only not outside what is seen). Null
// outside layers. Main thread only, like all painting.
const TRect* seenArea = nullptr;
// While PaintTreeWithin runs: a widget whose clip is cut away entirely is not asked to paint.
bool paintingPart = false;

class SeenAreaScope {
 public:
  explicit SeenAreaScope(const TRect& area) : outside_(seenArea) { seenArea = &area; }
  ~SeenAreaScope() { seenArea = outside_; }
  SeenAreaScope(const SeenAreaScope&) = delete;
  SeenAreaScope& operator=(const SeenAreaScope&) = delete;

 private:
  const TRect* outside_;
};

TRect CutToSeen(const TRect& r) {
  if (seenArea == nullptr) return r;
  const TRect cut{std::max(r.Left, seenArea->Left), std::max(r.Top, seenArea->Top),
                  std::min(r.Right, seenArea->Right), std::min(r.Bottom, seenArea->Bottom)};
  return cut.IsEmpty() ? TRect{cut.Left, cut.Top, cut.Left, cut.Top} : cut;
}

class PaintingPartScope {
 public:
  PaintingPartScope() : outside_(paintingPart) { paintingPart = true; }
  ~PaintingPartScope() { paintingPart = outside_; }
  PaintingPartScope(const PaintingPartScope&) = delete;
  PaintingPartScope& operator=(const PaintingPartScope&) = delete;

 private:
  bool outside_;
};

bool NothingSeen(const TCanvas& canvas) {
  const std::optional<TRect> clip = canvas.ClipRect();
  return clip.has_value() && clip->IsEmpty();
}

// Moves the origin to the widget's corner and clips to its bounds, in device coordinates.
void EnterWidgetArea(TCanvas& canvas, const GsWidget& widget) {
  const TPoint origin = canvas.ViewportOrigin();
  const TPoint corner{origin.X + widget.Left(), origin.Y + widget.Top()};
  canvas.SetViewportOrigin(corner);
  canvas.SetClipRect(CutToSeen(Bounds(corner.X, corner.Y, widget.Width(), widget.Height())));
}

// A premultiplied copy of a straight-alpha picture; kept between calls (main thread only).
const TBitmap& PremultipliedCopy(const TBitmap& source) {
  static TBitmap copy;
  copy.Assign(source);
  Premultiply(copy);
  return copy;
}

}  // namespace

void PaintWidget(GsWidget& widget, TBitmap& target) {
  if (!widget.Visible()) return;
  if (widget.Options.Contains(woLayer)) {
    widget.PaintThroughLayer(target);
  } else {
    CanvasStateSaver saved(target.Canvas());
    EnterWidgetArea(target.Canvas(), widget);
    if (!(paintingPart && NothingSeen(target.Canvas())))
      widget.Paint(target, TRect{0, 0, widget.Width(), widget.Height()});
    const std::vector<GsWidget*> children = widget.Children();
    for (GsWidget* child : children)
      if (widget.HasChild(child)) PaintWidget(*child, target);
  }
  if (widget.OnPaint) widget.OnPaint(&widget);
}

void GsWidget::PaintThroughLayer(TBitmap& target) {
  if (layer_ == nullptr) layer_ = std::make_unique<TBitmap>(0, 0, pf32bit);
  TBitmap& layer = *layer_;
  layer.SetSize(ContentWidth, ContentHeight);
  // Only the part blended below is ever seen: the rest of the content is neither cleared nor
  // looked at, whatever the children draw there. Inside an area being painted (or an outer
  // layer), that part is cut to the area too.
  TRect shown = Bounds(scrollOffset_.X, scrollOffset_.Y, width_, height_);
  if (seenArea != nullptr) {
    const TPoint origin = target.Canvas().ViewportOrigin();
    const TPoint toContent{scrollOffset_.X - origin.X - left_, scrollOffset_.Y - origin.Y - top_};
    shown = platform::IntersectRect(shown, platform::OffsetRect(*seenArea, toContent));
    if (shown.IsEmpty()) return;
  }
  ClearArea(layer, shown);
  layer.Canvas().Brush().Color = clBlack;
  {
    const SeenAreaScope seen(shown);
    CanvasStateSaver saved(layer.Canvas());
    layer.Canvas().SetClipRect(CutToSeen(TRect{0, 0, ContentWidth, ContentHeight}));
    Paint(layer, TRect{0, 0, ContentWidth, ContentHeight});
    const std::vector<GsWidget*> children = children_;
    for (GsWidget* child : children)
      if (HasChild(child)) PaintWidget(*child, layer);
  }

  CanvasStateSaver saved(target.Canvas());
  EnterWidgetArea(target.Canvas(), *this);
  AlphaBlendOnto(target, TRect{0, 0, width_, height_}, layer, scrollOffset_, 255);
}

void GsWidget::PaintTree(TBitmap& target) { PaintWidget(*this, target); }

void GsWidget::PaintTreeWithin(TBitmap& target, const TRect& area) {
  const SeenAreaScope seen(area);
  const PaintingPartScope part;
  PaintWidget(*this, target);
}

void GsWidget::DrawGraphic(TBitmap& target, const TRect& at, const TBitmap& source) {
  if (IsEmptyBitmap(&source)) return;
  const TRect dest = Bounds(at.Left, at.Top, source.Width(), source.Height());
  if (target.PixelFormat() == pf32bit) {
    const TBitmap& picture = AlphaFormat == gafPremultiplied ? source : PremultipliedCopy(source);
    if (AlphaFormat == gafIgnored)
      CopyToCanvas(target.Canvas(), dest, picture, TPoint{0, 0});
    else
      AlphaBlendOnto(target, dest, picture, TPoint{0, 0}, AlphaValue);
  } else if (AlphaFormat == gafPremultiplied) {
    AlphaBlendOnto(target, dest, source, TPoint{0, 0}, AlphaValue);
  } else {
    BlendOnto24(target, dest, source, TPoint{0, 0}, AlphaValue);
  }
}

}  // namespace gs
