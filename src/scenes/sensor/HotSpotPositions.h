// Where the hot-spots of the temperature and cover levels sit on their board pictures, read from
// the model store entry of the running board.
//
// A store that cannot be read yields no positions (the levels then use their built-in spots).
// Malformed XML was already reported when the director read the model name, so it is not
// reported again; a number the store gets wrong is reported here, naming file, board and element.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/Types.h"

struct SensorPositions {
  UnicodeString modelName;  // empty when the board has no entry
  std::vector<TPoint> points;
};

// ModelName and the points of element Sensor of `board`'s entry in `storeFile`.
SensorPositions ReadSensorPositions(const UnicodeString& storeFile, const UnicodeString& board);
// The points of element FanPos, at most `maximum` of them.
std::vector<TPoint> ReadFanPositions(const UnicodeString& storeFile, const UnicodeString& board,
                                     std::size_t maximum);

// `count` points from values x0, y0, x1, y1, ...; a point whose values are missing is skipped.
std::vector<TPoint> CountedPoints(const std::vector<int>& values, int count);
// One point per pair of values, at most `maximum`; an odd last value is ignored.
std::vector<TPoint> PairedPoints(const std::vector<int>& values, std::size_t maximum);
