// One point of a fan curve, as the scenes and the fan control service exchange it.
#pragma once

// Whole degrees Celsius and a duty of 0..255.
struct CurvePoint {
  int Temperature = 0;
  int Duty = 0;
  friend bool operator==(const CurvePoint&, const CurvePoint&) = default;
};
