/*
 * Builds the model store XML from boardCatalog. For each board, sensor and fan centre points
 * become top-left corners of fixed-size spots, rounded to whole pixels. They are written as
 * numbered attribute pairs, together with the product and model names, the fan control count and
 * the mini-map marker corners.
 */
#include "ModelStoreWriter.h"

#include "BoardCatalog.h"

#include <cmath>
#include <sstream>
#include <vector>

namespace skin {

namespace {

using namespace board_geometry;

struct Spot {
  long x, y;
};

// Attributes are numbered from 1. With withCount, two spots {10, 20} and {30, 40} give x1="10"
// y1="20" x2="30" y2="40" with the count 2 as the element's text. Without it the element closes
// itself. An empty list still writes the element, with count 0 when the count is requested.
void writePoints(std::ostringstream& xml, const char* element, const std::vector<Spot>& spots,
                 bool withCount) {
  xml << "    <" << element;
  for (std::size_t i = 0; i < spots.size(); ++i)
    xml << " x" << i + 1 << "=\"" << spots[i].x << "\" y" << i + 1 << "=\"" << spots[i].y << "\"";
  if (withCount)
    xml << ">" << spots.size() << "</" << element << ">\n";
  else
    xml << "/>\n";
}

}  // namespace

std::string modelStoreXml() {
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<!-- Kelvane model store: the layout of each board, keyed by its product name.\n"
         "     Written by `skingen modelstore` from the catalog that also draws the board\n"
         "     pictures, so the hot-spots sit on the parts they name. Sensor: top-left corners\n"
         "     of the 30 x 30 temperature spots on the level-1 picture; FanPos: top-left corners\n"
         "     of the 90 x 176 fan spots; MB_Map: top-left corners of the 18 x 18 mini-map marker. "
         "-->\n"
         "<ModelStore>\n";
  for (const BoardDesign& b : boardCatalog()) {
    std::vector<Spot> sensors, fans, mapSpots;
    for (const Point p : b.sensors) {
      // Moves the centre back by half the spot size. std::lround rounds halves away from zero, so
      // a spot size of 30 turns a sensor at (100, 57) into (85, 42).
      sensors.push_back(
          {std::lround(p.x - hotSpotSize / 2.0), std::lround(p.y - hotSpotSize / 2.0)});
      // The sensor is scaled first and then the marker is offset by half its size, so the marker's
      // centre lands on the scaled sensor position.
      mapSpots.push_back({std::lround(p.x * miniScale - targetSize / 2.0),
                          std::lround(p.y * miniScale - targetSize / 2.0)});
    }
    for (const Point p : b.fans)
      fans.push_back(
          {std::lround(p.x - fanSpotWidth / 2.0), std::lround(p.y - fanSpotHeight / 2.0)});
    // Elements go out in a fixed order within each Model: ModelName, Sensor, FanPos, FanControl,
    // MB_Map.
    xml << "  <Model Name=\"" << b.productName << "\">\n";
    xml << "    <ModelName>" << b.modelName << "</ModelName>\n";
    writePoints(xml, "Sensor", sensors, true);
    writePoints(xml, "FanPos", fans, false);
    xml << "    <FanControl>" << b.fanControls << "</FanControl>\n";
    writePoints(xml, "MB_Map", mapSpots, true);
    xml << "  </Model>\n";
  }
  xml << "</ModelStore>\n";
  return xml.str();
}

}  // namespace skin
