#include "scenes/sensor/HotSpotPositions.h"

#include <algorithm>
#include <exception>

#include "platform/Application.h"
#include "system/XMLParse.h"

namespace {

// Runs `read` on the store with `board`'s entry selected; nothing when there is no entry or the
// store cannot be read.
template <class Read>
void WithBoardEntry(const UnicodeString& storeFile, const UnicodeString& board, Read read) {
  try {
    XMLParse store;
    store.Open(storeFile, u"ModelStore");
    if (store.SelectModel({u"Model"}, board)) read(store);
  } catch (const EXmlParseError&) {
    // Already shown once, by the director's read of the same file.
  } catch (const std::exception& error) {
    Application->ShowException(error);
  }
}

}  // namespace

SensorPositions ReadSensorPositions(const UnicodeString& storeFile, const UnicodeString& board) {
  SensorPositions result;
  WithBoardEntry(storeFile, board, [&](const XMLParse& store) {
    result.modelName = store.GetValue(u"ModelName");
    const int count = store.GetIntegerValue(u"Sensor");
    result.points = CountedPoints(store.GetIntegerAttributes(u"Sensor"), count);
  });
  return result;
}

std::vector<TPoint> ReadFanPositions(const UnicodeString& storeFile, const UnicodeString& board,
                                     std::size_t maximum) {
  std::vector<TPoint> points;
  WithBoardEntry(storeFile, board, [&](const XMLParse& store) {
    points = PairedPoints(store.GetIntegerAttributes(u"FanPos"), maximum);
  });
  return points;
}

std::vector<TPoint> CountedPoints(const std::vector<int>& values, int count) {
  const std::size_t complete = values.size() / 2;
  const std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
  std::vector<TPoint> points;
  for (std::size_t k = 0; k < std::min(wanted, complete); ++k) points.push_back(TPoint{values[2 * k], values[2 * k + 1]});
  return points;
}

std::vector<TPoint> PairedPoints(const std::vector<int>& values, std::size_t maximum) {
  return CountedPoints(values, static_cast<int>(std::min(values.size() / 2, maximum)));
}
