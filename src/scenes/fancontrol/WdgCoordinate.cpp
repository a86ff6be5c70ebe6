/*
 * A chart widget whose three markers are child check boxes. Each marker reports pointer moves and
 * presses, with its own index, to MarkerMouseMove and MarkerMouseDown. These set current and
 * active and, in the user modes, turn a drag into a curve point through curve::PixelToValue and
 * curve::ApplyDragRules before firing OnChange. Paint refreshes the marker looks and tips, then
 * draws the grid picture, the curve through the marker centres and, while active, the move region
 * and crosshair. SetPoints clamps with the mode and minimal duty already set, so the scene sets
 * those before the points.
 */
#include "scenes/fancontrol/WdgCoordinate.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "gui/graphics/Compositing.h"
#include "gui/graphics/Image.h"
#include "gui/Painter/TextPainter.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgCheckBox.h"
#include "gui/widgets/WidgetFactories.h"
#include "platform/TCanvas.h"
#include "scenes/fancontrol/WdgTip.h"
#include "scenes/fancontrol/WdgTipNew.h"

namespace {

constexpr TColor kLabelColor = RGB(0xAF, 0xCF, 0xFE);
constexpr TColor kCurveColor = RGB(0x28, 0xAC, 0xFF);
constexpr TColor kRegionColor = RGB(0x55, 0xC9, 0xFF);
constexpr TColor kCrosshairColor = RGB(0x2E, 0xD8, 0xE5);
constexpr std::uint8_t kRegionAlpha = 51;  // the move region shades at 20 %
constexpr int kCurvePenWidth = 2;
// Tick labels sit in 20-pixel boxes placed 22 pixels apart.
constexpr int kLabelBox = 20;
constexpr int kLabelStep = 22;

const UnicodeString kPointFolder = u"coordinate\\Point\\";

}  // namespace

WdgCoordinate::WdgCoordinate() {
  gs::LoadImage(gs::ResourceFolder() + u"coordinate\\coordinateBk.png", gridPicture);
  // The labels are drawn into the grid picture itself, so each paint copies them along with the
  // grid instead of drawing text.
  DrawAxisLabels();
  for (auto& marker : pointWidgets) marker = CreateMarker();
  for (std::size_t i = 0; i < pointWidgets.size(); ++i) {
    const int index = static_cast<int>(i);
    // Each marker's handlers capture its index, so one pair of handlers serves all three markers.
    pointWidgets[i]->OnMouseMove = [this, index](gs::GsWidget*, TShiftState, int x, int y) {
      MarkerMouseMove(index, x, y);
    };
    pointWidgets[i]->OnMouseDown = [this, index](gs::GsWidget*, TMouseButton, TShiftState, int,
                                                 int) { MarkerMouseDown(index); };
    pointWidgets[i]->SetVisible(false);  // mode 0 shows no markers
  }

  currentMarker = gs::CreateButton({kPointFolder + u"current_n.png", u"", u"", u""});
  currentMarker->IgnoreMouse = true;
  currentMarker->SetVisible(false);
  currentMarker->SetParent(this);

  currentTip = new WdgTip();
  currentTip->SetVisible(false);
  currentTip->SetParent(this);

  pointTip = new WdgTipNew();
  pointTip->SetParent(this);

  SetBounds(Left(), Top(), gridPicture.Width(), gridPicture.Height());
}

WdgCoordinate::~WdgCoordinate() = default;

gs::WdgCheckBox* WdgCoordinate::CreateMarker() {
  auto* marker = new gs::WdgCheckBox();
  // The chart sets the look of every marker itself; a click must not toggle it.
  marker->Options << gs::woNoToggle;
  // Needed for the csGrayed state that kChartPreset gives every marker. The three pictures loaded
  // below are the unchecked, checked and grey looks.
  marker->AllowGrayed = true;
  gs::GsCheckBoxAppearance& looks = marker->Appearance();
  const UnicodeString folder = gs::ResourceFolder() + kPointFolder;
  gs::LoadImage(folder + u"piont_n.png", looks.Unchecked().Raised());
  gs::LoadImage(folder + u"piont_o.png", looks.Checked().Raised());
  gs::LoadImage(folder + u"piont_un.png", looks.Gray().Raised());
  const TBitmap& normal = looks.Unchecked().Raised();
  marker->SetBounds(0, 0, normal.Width(), normal.Height());
  marker->SetParent(this);
  return marker;
}

void WdgCoordinate::DrawAxisLabels() {
  // Without a picture there is nothing to draw into.
  if (gridPicture.Empty()) return;
  gs::TTextPainter painter;
  TFont& font = gridPicture.Canvas().Font();
  font.SetName("Arial");
  font.SetHeight(-11);
  font.SetColor(kLabelColor);
  const unsigned format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
  const int axisLabelTop = 258;
  painter.DrawText(gridPicture, std::string_view("0"),
                   Rect(23, axisLabelTop, 43, axisLabelTop + kLabelBox), format);
  for (int i = 1; i <= 10; ++i) {
    const std::string text = std::to_string(10 * i);
    const int step = kLabelStep * (i - 1);
    // Example: i = 1 puts "10" at x 58 on the temperature axis and at y 223 on the duty axis; i =
    // 10 puts "100" at x 256 and y 25.
    painter.DrawText(gridPicture, text, Bounds(58 + step, axisLabelTop, kLabelBox, kLabelBox),
                     format);
    painter.DrawText(gridPicture, text, Bounds(21, 223 - step, kLabelBox, kLabelBox), format);
  }
  TBitmap icon;
  // One bitmap holds each unit icon in turn, and an icon that fails to load is left out.
  if (gs::LoadImage(gs::ResourceFolder() + u"coordinate\\c\\c001.png", icon))
    gs::AlphaBlendOnto(gridPicture, Bounds(286, 260, icon.Width(), icon.Height()), icon, TPoint{},
                       255);
  if (gs::LoadImage(gs::ResourceFolder() + u"coordinate\\percent\\percent_on.png", icon))
    gs::AlphaBlendOnto(gridPicture, Bounds(26, 10, icon.Width(), icon.Height()), icon, TPoint{},
                       255);
}

// --- what the scene sets

bool WdgCoordinate::ModeShowsMarker(int index) const {
  // Locked shows no markers, kChartUserFullDuty shows the first two, and kChartPreset and
  // kChartUser show all three.
  switch (mode) {
    case kChartLocked:
      return false;
    case kChartUserFullDuty:
      return index < 2;
    default:
      return true;
  }
}

void WdgCoordinate::SetMode(int newMode) {
  assert(newMode >= kChartLocked && newMode <= kChartUserFullDuty);
  // An unchanged mode leaves the markers' looks and visibility as they are.
  if (newMode == mode) return;
  mode = newMode;
  for (std::size_t i = 0; i < pointWidgets.size(); ++i) {
    pointWidgets[i]->SetCheckState(mode == kChartPreset ? gs::csGrayed : gs::csUnchecked);
    // The points are not clamped again here; the next SetPoints applies the new mode's range.
    pointWidgets[i]->SetVisible(ModeShowsMarker(static_cast<int>(i)) && i < points.size());
  }
  Invalidate();
}

void WdgCoordinate::SetPoints(const std::vector<CurvePoint>& list) {
  // The service keeps a leading point the chart does not show; only the last three are drawn.
  const std::size_t first = list.size() > kMarkerCount ? list.size() - kMarkerCount : 0;
  points.assign(list.begin() + static_cast<std::ptrdiff_t>(first), list.end());
  for (std::size_t i = 0; i < pointWidgets.size(); ++i) {
    gs::WdgCheckBox& marker = *pointWidgets[i];
    const bool shown = ModeShowsMarker(static_cast<int>(i));
    marker.SetVisible(shown && i < points.size());
    if (i >= points.size()) continue;
    CurvePoint& point = points[i];
    // A point whose marker the mode hides is parked at the chart's maximum, and its hidden marker
    // is still centred there.
    point = shown ? curve::ClampForMode(point, mode, minimalDuty)
                  : CurvePoint{curve::kMaxTemperature, curve::kMaxDuty};
    CentreOn(marker, curve::ValueToPixel(point.Temperature, point.Duty));
  }
  // A shorter curve can leave current past the end, so current falls back to the first point.
  if (current >= static_cast<int>(points.size())) current = 0;
  Invalidate();
}

std::vector<CurvePoint> WdgCoordinate::PointsForSaving() const {
  std::vector<CurvePoint> saved = points;
  // Example: in kChartUserFullDuty, points a, b, c are saved as a, b, b. In kChartLocked, where no
  // marker shows, they are saved as a, a, a.
  for (std::size_t i = 1; i < saved.size(); ++i)
    if (!ModeShowsMarker(static_cast<int>(i))) saved[i] = saved[i - 1];
  return saved;
}

void WdgCoordinate::ShowCurrent(int temperature, int duty) {
  currentMarker->SetVisible(true);
  currentTip->SetVisible(true);
  CentreOn(*currentMarker, curve::ValueToPixel(temperature, duty));
  currentTip->SetValues(temperature, curve::DutyPercent(duty));
  Invalidate();
}

TPoint WdgCoordinate::RunningPoint() const {
  // Uses integer halves: a 15-pixel-wide marker at left 93 has its centre at 100.
  return {currentMarker->Left() + currentMarker->Width() / 2,
          currentMarker->Top() + currentMarker->Height() / 2};
}

// Neither this setter nor SetConvex clamps again or repaints; the value takes effect on the next
// SetPoints, drag or paint.
void WdgCoordinate::SetMinimalDuty(int duty) { minimalDuty = duty; }

void WdgCoordinate::SetStopSegment(bool on) {
  if (on == stopSegment) return;
  stopSegment = on;
  Invalidate();
}

void WdgCoordinate::SetConvex(bool on) { convex = on; }

// --- pointer

bool WdgCoordinate::Dragging() const { return Captured() != nullptr && Captured() != this; }

void WdgCoordinate::MarkerMouseMove(int index, int x, int y) {
  gs::WdgCheckBox& marker = *pointWidgets[static_cast<std::size_t>(index)];
  // The marker reports pointer coordinates in its own space; adding its position gives chart
  // coordinates.
  const int chartX = marker.Left() + x;
  const int chartY = marker.Top() + y;
  active = true;
  // A drag is under way while Captured() names a widget other than the chart. Without a drag, a
  // move only changes which point is current and moves the tip, and it repaints only when current
  // changed.
  if (!Dragging()) {
    if (current != index) {
      current = index;
      Invalidate();
    }
    PlacePointTip(chartX, chartY);
    return;
  }
  // A drag moves the current point, which the press set, whichever marker reports the move.
  if (!Draggable() || static_cast<std::size_t>(current) >= points.size()) return;
  // Raised so that the dragged marker stays over any marker it passes.
  marker.BringToFront();
  CurvePoint& point = points[static_cast<std::size_t>(current)];
  // ApplyDragRules corrects the pointer's value under the mode, the minimal duty and the convex
  // rule. The marker is then centred on the corrected value, so at a limit it can lag behind the
  // pointer.
  point = curve::PixelToValue(chartX, chartY);
  curve::ApplyDragRules(points, static_cast<std::size_t>(current),
                        curve::DragLimits{mode, minimalDuty, convex});
  CentreOn(*pointWidgets[static_cast<std::size_t>(current)],
           curve::ValueToPixel(point.Temperature, point.Duty));
  PlacePointTip(chartX, chartY);
  Invalidate();
  if (OnChange) OnChange(this);
}

void WdgCoordinate::MarkerMouseDown(int index) {
  active = true;
  // A press always follows a move onto the marker, which made it current; a press injected
  // without one drags the marker that was pressed all the same.
  current = index;
  // Outside the user modes a press still makes the marker current for the tip and crosshair, but
  // nothing is raised or repainted.
  if (!Draggable()) return;
  pointWidgets[static_cast<std::size_t>(index)]->BringToFront();
  Invalidate();
}

void WdgCoordinate::DoMouseMove(TShiftState, int, int) {
  const bool wasActive = active;
  // Over the background nothing is active, so the point tip hides. A repaint is needed only to
  // wipe a region and crosshair that were drawn.
  active = false;
  HidePointTip();
  if (wasActive) Invalidate();
}

// Leaving the chart straight from a marker must not leave its tip and region behind.
void WdgCoordinate::DoMouseLeave() { DoMouseMove(TShiftState{}, 0, 0); }

void WdgCoordinate::CentreOn(gs::GsWidget& widget, TPoint pixel) {
  // Rounds half up for positive pixels: centring a 15-pixel marker on x 100 gives 100 - 7.5 + 0.5
  // = 93.
  widget.SetLeft(static_cast<int>(pixel.X - widget.Width() / 2.0 + 0.5));
  widget.SetTop(static_cast<int>(pixel.Y - widget.Height() / 2.0 + 0.5));
}

void WdgCoordinate::PlacePointTip(int x, int y) {
  // The tip's lower right corner meets the pointer and is pushed right or down where the tip would
  // pass the chart's left or top edge. For example, x 10 with a 60-pixel tip gives left 0.
  pointTip->SetLeft(std::max(0, x - pointTip->Width()));
  pointTip->SetTop(std::max(0, y - pointTip->Height()));
  if (!pointTip->Visible()) pointTip->SetVisible(true);
  Invalidate();
}

void WdgCoordinate::HidePointTip() { pointTip->SetVisible(false); }

// --- painting

TPoint WdgCoordinate::MarkerCentre(int index) const {
  const gs::WdgCheckBox& marker = *pointWidgets[static_cast<std::size_t>(index)];
  return TPoint{marker.Left() + marker.Width() / 2, marker.Top() + marker.Height() / 2};
}

void WdgCoordinate::UpdateMarkerLooks() {
  for (std::size_t i = 0; i < pointWidgets.size(); ++i) {
    int look = gs::csUnchecked;
    // Runs at every paint, so the looks follow the mode, current and hover without each handler
    // setting them.
    if (mode == kChartPreset)
      look = gs::csGrayed;
    else if (static_cast<int>(i) == current && Hovered())
      look = gs::csChecked;
    pointWidgets[i]->SetCheckState(look);
  }
}

// The pointer of the running point's tip touches the marker from the upper left.
void WdgCoordinate::PlaceCurrentTip() {
  const int left = static_cast<int>(currentMarker->Left() -
                                    (currentTip->PointerOffset() + WdgTip::PointerWidth()));
  const int top = currentMarker->Top() - currentTip->FrameHeight() - WdgTip::PointerHeight() + 1;
  // Clamped at 0 so that a point near the chart's top or left edge keeps its tip inside the chart.
  currentTip->SetLeft(std::max(0, left));
  currentTip->SetTop(std::max(0, top));
}

void WdgCoordinate::Paint(TBitmap& target, const TRect& area) {
  UpdateMarkerLooks();
  PlaceCurrentTip();
  if (static_cast<std::size_t>(current) < points.size()) {
    const CurvePoint& point = points[static_cast<std::size_t>(current)];
    // The tip's values come from the current point at each paint, so during a drag they follow the
    // marker.
    pointTip->SetValues(point.Temperature, curve::DutyPercent(point.Duty));
  }
  DrawGraphic(target, area, gridPicture);
  DrawCurve(target);
  if (active && mode != kChartLocked) {
    // In kChartUserFullDuty the second point gets a crosshair but no region.
    if (Draggable() && !(mode == kChartUserFullDuty && current == 1)) DrawMoveRegion(target);
    DrawCrosshair(target);
  }
}

// Drawn straight onto the target: the pen's pixels are opaque, so this is what blending an
// opaque layer would give, without a layer to clear and blend at every frame.
void WdgCoordinate::DrawCurve(TBitmap& target) {
  if (points.empty()) return;
  std::array<TPoint, 8> path;
  std::size_t count = 0;
  // The curve passes through the markers' centres rather than the stored values, so it meets
  // exactly what the user sees.
  const TPoint first = MarkerCentre(0);
  // With the stop segment, the line runs along zero duty from the origin to a spot below the first
  // point, then rises to it. Without it, the line runs flat from the duty axis at the first
  // point's height.
  if (stopSegment) {
    path[count++] = TPoint{curve::kOriginX, curve::kOriginY};
    path[count++] = TPoint{first.X, curve::kOriginY};
  } else {
    path[count++] = TPoint{curve::kOriginX, first.Y};
  }
  path[count++] = first;
  // Only visible markers join the path, so the hidden third point in kChartUserFullDuty adds
  // nothing. At most 2 + 3 + 2 = 7 corners fill the eight slots.
  for (int i = 1; i < kMarkerCount && i < static_cast<int>(points.size()); ++i)
    if (pointWidgets[static_cast<std::size_t>(i)]->Visible()) path[count++] = MarkerCentre(i);
  const TPoint last = path[count - 1];
  // From the last point the line goes to kFullY and then along it to kFullX.
  path[count++] = TPoint{last.X, curve::kFullY};
  path[count++] = TPoint{curve::kFullX, curve::kFullY};

  TCanvas& canvas = target.Canvas();
  canvas.Pen().Color = kCurveColor;
  canvas.Pen().Width = kCurvePenWidth;
  canvas.Pen().Style = psSolid;
  canvas.Polyline(std::span<const TPoint>(path.data(), count));
  // Puts the pen width back to 1 for later drawing on this canvas.
  canvas.Pen().Width = 1;
}

void WdgCoordinate::DrawMoveRegion(TBitmap& target) {
  const curve::MoveRegion region =
      curve::MoveRegionOf(points, static_cast<std::size_t>(current), minimalDuty, convex);
  // Fewer than three corners enclose no area.
  if (region.count < 3) return;
  // A dragged point never changes its own region, so a drag refills nothing.
  if (!(region == regionInLayer) || regionLayer.Width() != Width() ||
      regionLayer.Height() != Height()) {
    regionLayer.SetPixelFormat(pf32bit);
    if (regionLayer.Width() != Width() || regionLayer.Height() != Height())
      regionLayer.SetSize(Width(), Height());
    else
      gs::ClearBitmap(regionLayer);
    TCanvas& canvas = regionLayer.Canvas();
    canvas.Brush().Color = kRegionColor;
    canvas.Brush().Style = bsSolid;
    // A clear pen fills the polygon without an outline; the style is restored after.
    canvas.Pen().Style = psClear;
    canvas.Polygon(region.Corners());
    canvas.Pen().Style = psSolid;
    regionInLayer = region;
  }
  // The corners' bounding box, with the right and bottom edges one past the last corner pixel so
  // that those pixels are included.
  TRect box{region.corners[0].X, region.corners[0].Y, region.corners[0].X, region.corners[0].Y};
  for (const TPoint& corner : region.Corners()) {
    box.Left = std::min(box.Left, corner.X);
    box.Top = std::min(box.Top, corner.Y);
    box.Right = std::max(box.Right, corner.X + 1);
    box.Bottom = std::max(box.Bottom, corner.Y + 1);
  }
  // Only that box is blended. The layer has the chart's size, so the same coordinates read it.
  gs::AlphaBlendOnto(target, box, regionLayer, TPoint{box.Left, box.Top}, kRegionAlpha);
}

// One pixel on, one off, from the marker's centre down to the temperature axis and left to the
// duty axis.
void WdgCoordinate::DrawCrosshair(TBitmap& target) {
  // Dots stop at the axes: the vertical run ends at kOriginY and the horizontal run at kOriginX,
  // so a centre already past an axis draws nothing in that direction.
  if (static_cast<std::size_t>(current) >= points.size()) return;
  const TPoint centre = MarkerCentre(current);
  TCanvas& canvas = target.Canvas();
  canvas.Brush().Color = kCrosshairColor;
  canvas.Brush().Style = bsSolid;
  for (int y = centre.Y; y <= curve::kOriginY; y += 2) canvas.FillRect(Bounds(centre.X, y, 1, 1));
  for (int x = centre.X; x >= curve::kOriginX; x -= 2) canvas.FillRect(Bounds(x, centre.Y, 1, 1));
}
