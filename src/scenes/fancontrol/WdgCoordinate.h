// The temperature-to-duty chart of the fan control scene. It draws a fan curve of up to three
// visible points on the grid picture, lets the user drag the points within the rules of
// CurveGeometry, shades the region in which the point under the pointer may move, shows a tip
// with that point's values, and marks where the fan runs now.
//
// The scene sets the mode, the points, the minimal duty, the stop segment and the convex rule
// whenever a fan or a profile is selected; the user changes only the points, by dragging.
#pragma once

#include <array>
#include <vector>

#include "gui/widgets/GsWidget.h"
#include "scenes/fancontrol/CurveGeometry.h"

namespace gs {
class WdgButton;
class WdgCheckBox;
}  // namespace gs
class WdgTip;
class WdgTipNew;

class WdgCoordinate : public gs::GsWidget {
 public:
  static constexpr int kMarkerCount = 3;
  static constexpr int kDefaultMinimalDuty = 26;

  // Loads the grid picture, draws the axis labels into it, creates the markers and tips and
  // takes the picture's size.
  WdgCoordinate();
  ~WdgCoordinate() override;

  // ChartMode; nothing when unchanged. Markers: none in kChartLocked, grey in kChartPreset, the
  // third hidden in kChartUserFullDuty.
  void SetMode(int mode);
  int Mode() const { return mode; }

  // Shows a curve: a list of four or more points shows its last three; points are clamped to
  // 0..75 degrees and the mode's duty range; a point whose marker is hidden sits at (75, 255).
  void SetPoints(const std::vector<CurvePoint>& list);
  const std::vector<CurvePoint>& Points() const { return points; }
  // The curve to write to the service: a point whose marker is hidden repeats the point before.
  std::vector<CurvePoint> PointsForSaving() const;

  // Marks the running point (temperature in whole degrees, duty 0..255) and shows its tip.
  void ShowCurrent(int temperature, int duty);
  // Where the running point's marker is centred, in the chart's pixels.
  TPoint RunningPoint() const;

  // Lowest duty a dragged point may take in the user modes (the control's MinimalDuty).
  void SetMinimalDuty(int duty);
  int MinimalDuty() const { return minimalDuty; }
  // The curve starts on the zero-duty line: the fan stops below the first point.
  void SetStopSegment(bool on);
  bool StopSegment() const { return stopSegment; }
  // The convex-curve rule (the service's ConstraintType above 0).
  void SetConvex(bool on);
  bool Convex() const { return convex; }

  // Fired after every accepted drag step.
  NotifyEvent OnChange;

  // --- for the scene's tests and tools
  gs::WdgCheckBox& PointMarker(int index) const {
    return *pointWidgets.at(static_cast<std::size_t>(index));
  }
  gs::WdgButton& CurrentMarker() const { return *currentMarker; }
  WdgTip& CurrentTip() const { return *currentTip; }
  WdgTipNew& PointTip() const { return *pointTip; }
  const TBitmap& GridPicture() const { return gridPicture; }
  // Index of the point under the pointer or being dragged.
  int Current() const { return current; }
  // The pointer is on a marker or a drag is under way.
  bool Active() const { return active; }

 protected:
  void Paint(TBitmap& target, const TRect& area) override;
  // The pointer over the chart's background, off every marker.
  void DoMouseMove(TShiftState shift, int x, int y) override;
  void DoMouseLeave() override;

 private:
  void DrawAxisLabels();
  gs::WdgCheckBox* CreateMarker();
  void MarkerMouseMove(int index, int x, int y);
  void MarkerMouseDown(int index);
  bool Dragging() const;
  bool Draggable() const { return mode == kChartUser || mode == kChartUserFullDuty; }
  // Whether the mode shows marker `index` at all (a curve may also have fewer points).
  bool ModeShowsMarker(int index) const;
  void CentreOn(gs::GsWidget& widget, TPoint pixel);
  void PlacePointTip(int x, int y);
  void HidePointTip();
  void UpdateMarkerLooks();
  void PlaceCurrentTip();
  TPoint MarkerCentre(int index) const;
  void DrawCurve(TBitmap& target);
  void DrawMoveRegion(TBitmap& target);
  void DrawCrosshair(TBitmap& target);

  bool stopSegment = false;
  std::vector<CurvePoint> points;
  TBitmap gridPicture;  // the grid with its axis labels, drawn once
  std::array<gs::WdgCheckBox*, kMarkerCount> pointWidgets{};  // children: owned by the tree
  gs::WdgButton* currentMarker = nullptr;
  WdgTip* currentTip = nullptr;
  WdgTipNew* pointTip = nullptr;
  int current = 0;
  int minimalDuty = kDefaultMinimalDuty;
  int mode = kChartLocked;
  bool active = false;
  bool convex = false;
  TBitmap regionLayer;  // the move region last filled, kept until its corners change
  curve::MoveRegion regionInLayer;
};
