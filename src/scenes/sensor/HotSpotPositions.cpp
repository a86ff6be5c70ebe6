/*
 * Both readers return empty results unless the store callback runs for the board. Sensor points
 * are taken by the stored count; fan points are taken in pairs, up to maximum.
 */
#include "scenes/sensor/HotSpotPositions.h"

SensorPositions ReadSensorPositions(const UnicodeString& storeFile, const UnicodeString& board) {
  SensorPositions result;
  ReadModelStoreEntry(storeFile, board, [&](const XMLParse& store) {
    result.modelName = store.GetValue(u"ModelName");
    const int count = store.GetIntegerValue(u"Sensor");
    // The Sensor element's integer value sets how many points are taken from its attributes.
    result.points = CountedPoints(store.GetIntegerAttributes(u"Sensor"), count);
  });
  return result;
}

std::vector<TPoint> ReadFanPositions(const UnicodeString& storeFile, const UnicodeString& board,
                                     std::size_t maximum) {
  std::vector<TPoint> points;
  ReadModelStoreEntry(storeFile, board, [&](const XMLParse& store) {
    points = PairedPoints(store.GetIntegerAttributes(u"FanPos"), maximum);
  });
  return points;
}
