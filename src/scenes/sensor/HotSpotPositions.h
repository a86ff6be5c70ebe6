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
#include "system/ModelStoreEntry.h"

struct SensorPositions {
  UnicodeString modelName;  // empty when the board has no entry
  std::vector<TPoint> points;
};

// ModelName and the points of element Sensor of `board`'s entry in `storeFile`.
SensorPositions ReadSensorPositions(const UnicodeString& storeFile, const UnicodeString& board);
// The points of element FanPos, at most `maximum` of them.
std::vector<TPoint> ReadFanPositions(const UnicodeString& storeFile, const UnicodeString& board,
                                     std::size_t maximum);
