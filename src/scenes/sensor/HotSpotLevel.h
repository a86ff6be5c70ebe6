// What the three hot-spot levels of the sensor scene share: a tab drawn over the scene with the
// level's board picture, hot-spots that name their item in the hint when hovered, and an
// information panel that slides in from the tab's right edge when a hot-spot is clicked.
//
// While the panel is in, a press outside its rectangle only closes it: the level sits in the
// director's mouse-down hook and swallows that press.
//
//   panel   | hot-spot click      | close button / outside press | slide ends
//   --------+---------------------+------------------------------+---------------------------
//   parked  | fill, slide in,     | -                            | -
//           | install hook        |                              |
//   in      | -                   | slide out, clear hook        | SlideEnded (both ways)
#pragma once

#include "scenes/Scene.h"
#include "platform/Types.h"

class SensorHint;
class SensorScene;
class WdgInformation;
class WdgTab;

namespace gs {
class GsWidget;
class WdgImage;
}  // namespace gs

class HotSpotLevel : public Scene {
 public:
  // The slid-in panel covers this rectangle of the main window: x 264 to 517, y 78 to 462.
  static bool IsOutsidePanel(int x, int y) { return x < 264 || y < 78 || x >= 518 || y >= 463; }

  ~HotSpotLevel() override;

  WdgTab& Tab() const { return *tab; }
  gs::WdgImage& LevelImage() const { return *levelImage; }
  WdgInformation& Information() const { return *information; }
  SensorHint& Hint() const { return *hint; }
  // True from a hot-spot click until the panel starts to slide out.
  bool InformationOpen() const { return hookInstalled; }

 protected:
  HotSpotLevel(SensorScene* scene, UnicodeString modelName);

  // The tab, child of the main window's background at (22, 76); the tab pictures differ when
  // the scene has a fourth level button.
  void BuildTab(const UnicodeString& pictureOfThreeLevels,
                const UnicodeString& pictureOfFourLevels);
  // A picture child of the tab where its visible part shows.
  gs::WdgImage* AddTabPicture(const UnicodeString& picture);
  // The same with a board's own picture: `picture` if that file exists, `fallback` otherwise.
  gs::WdgImage* AddTabPicture(const UnicodeString& picture, const UnicodeString& fallback);
  // Parks `panel` right of the tab's visible part; its close button closes it.
  void AttachInformation(WdgInformation* panel);
  void SetHint(SensorHint* levelHint) { hint = levelHint; }

  // Hot-spot hover: shows the hint with `text` near the spot.
  void ShowHint(const gs::GsWidget& spot, const UnicodeString& text);
  void HideHint();
  // Wires a hot-spot's click (open with its Tag) and hover (the hint from HintText).
  void WireHotSpot(gs::GsWidget& spot);

  // Click on hot-spot `index`: hides the hint, opens the level's read-out page, lets the level
  // fill the panel, slides it in and installs the outside-press handler.
  void OpenInformation(int index);
  // Slides the panel out and clears the handler.
  void CloseInformation();

  // The read-out page that matches the level: 0 temperatures, 1 fans.
  virtual int ReadoutPage() const = 0;
  // Sets title, note and whatever else the level shows for hot-spot `index`.
  virtual void FillInformation(int index) = 0;
  // The hint text of hot-spot `index`.
  virtual UnicodeString HintText(int index) const = 0;
  // Runs when a slide of the panel ends, in or out; input is already back on.
  virtual void SlideEnded() {}

  SensorScene* scene;
  WdgTab* tab = nullptr;  // widgets: owned by the widget tree
  gs::WdgImage* levelImage = nullptr;
  WdgInformation* information = nullptr;
  UnicodeString modelName;

 private:
  void SlideInformationTo(int left);

  SensorHint* hint = nullptr;
  bool hookInstalled = false;
};
