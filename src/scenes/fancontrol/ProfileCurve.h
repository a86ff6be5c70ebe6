// What the fan control scene shows of a profile: its index rules, the chart mode it uses and the
// points of its curve that the chart gets.
#pragma once

#include <vector>

#include "platform/Types.h"
#include "scenes/fancontrol/CurveGeometry.h"

// Profile list entries: 0 to 3 the service's fixed profiles, then the user profile, then the
// local "Fan-Off" entry (the user profile with fixed points and the fan stop on).
constexpr int kUserProfile = 4;
constexpr int kFanOffProfile = 5;

// The ChartMode for profile p: hidden for profile 0, editable for the user profile (two-point on
// the last group of the boards whose last fans run that way), fixed for every other entry.
int ChartModeFor(int profile, bool lastFanGroup, const UnicodeString& modelName);

// A four-point curve starts with the service's stop point, which the chart does not show.
std::vector<CurvePoint> VisibleCurvePoints(const std::vector<CurvePoint>& curve);

// The points of the "Fan-Off" entry.
std::vector<CurvePoint> FanOffPoints();
