// The small picture of the motherboard in the fan control scene's lower right corner, with a
// target marker that glides to where a temperature source sits on the board. The spots come from
// the board's MB_Map entry in the model store; a board without one uses the default spots.
#pragma once

#include <memory>
#include <vector>

#include "gui/animation/EasingPoint.h"
#include "gui/animation/GsJob.h"
#include "gui/animation/GsJobAgent.h"
#include "platform/Types.h"

namespace gs {
class GsWidget;
class WdgImage;
}  // namespace gs
class MotherBoardMap;

// The marker's glide: 40 % of the remaining distance per tick. It never finishes; when the
// marker stands on its target it pauses the agent until the next Highlight resumes it.
class CursorMotion : public gs::GsJob {
 public:
  explicit CursorMotion(MotherBoardMap& map);

  // New target (root coordinates); the glide starts from where the marker stands now.
  void SetTarget(int x, int y);
  TPoint Target() const { return TPoint{targetX, targetY}; }
  void Step() override;

 private:
  int targetX = 0;
  int targetY = 0;
  MotherBoardMap& map;
  EasingPoint motion{{}, {}, 0.4};
};

class MotherBoardMap {
 public:
  static constexpr int kLeft = 597;  // board picture on the root widget
  static constexpr int kTop = 371;
  static constexpr unsigned kTickMs = 50;

  // Builds both pictures as children of `root` (the director's background), the spots of the
  // board `boardProductName` from the program folder's model store, and the paused glide.
  // A model store that cannot be read is reported through the exception dialog; the map then
  // uses the default spots and picture.
  MotherBoardMap(gs::GsWidget& root, const UnicodeString& boardProductName);
  ~MotherBoardMap();
  MotherBoardMap(const MotherBoardMap&) = delete;
  MotherBoardMap& operator=(const MotherBoardMap&) = delete;

  // Both pictures visible / hidden.
  void Show();
  void Hide();
  // Lets the marker glide to the spot of temperature source `index`; an index without a spot
  // leaves the marker where it is.
  void Highlight(int index);

  // Spot of each temperature source, from the board picture's top-left corner.
  const std::vector<TPoint>& Spots() const { return spots; }
  static const std::vector<TPoint>& DefaultSpots();
  // The board's ModelName from the model store (its picture folder); empty when not listed.
  const UnicodeString& ModelFolder() const { return modelFolder; }
  gs::WdgImage& BoardPicture() const { return *boardPicture; }
  gs::WdgImage& Marker() const { return *target; }
  gs::GsJobAgent& Agent() { return agent; }

 private:
  void ReadModelStore(const UnicodeString& boardProductName);
  void LoadBoardPicture();
  TPoint SpotOnRoot(std::size_t index) const;

  std::vector<TPoint> spots;
  gs::WdgImage* boardPicture = nullptr;  // children of the root: owned by the widget tree
  gs::WdgImage* target = nullptr;
  gs::GsJobAgent agent{1};
  CursorMotion* motion = nullptr;  // owned by agent
  UnicodeString modelFolder;
};
