// What the two board-specific fourth levels of the sensor scene share: unlike the hot-spot
// levels they are settings pages, a tab with the level's picture, a bold title and Apply and
// Undo buttons under the tab. Their Refresh does nothing.
#pragma once

#include <functional>

#include "scenes/Scene.h"
#include "platform/Types.h"

class SensorScene;
class WdgTab;

namespace gs {
class WdgButton;
class WdgImage;
class WdgLabel;
}  // namespace gs

class SettingsLevel : public Scene {
 public:
  void Refresh() override {}

  WdgTab& Tab() const { return *tab; }
  gs::WdgImage& LevelImage() const { return *levelImage; }
  gs::WdgLabel& TitleLabel() const { return *titleLabel; }
  gs::WdgButton& ApplyButton() const { return *applyButton; }
  gs::WdgButton& UndoButton() const { return *undoButton; }

 protected:
  explicit SettingsLevel(SensorScene* scene);

  // The tab at (22, 76) on the background with `picture` where its visible part shows.
  void BuildTab(const UnicodeString& picture);
  // The title, child of the level picture at (252, 27).
  void BuildTitle(const UnicodeString& caption);
  // Apply at (411, 426) and Undo at (311, 426) on the background, Verdana captions; with
  // CaptionColours::Level in the level's own colours (light grey, blue when hovered, gold and
  // moved by a pixel while pressed) instead of the button's defaults.
  enum class CaptionColours { Default, Level };
  void BuildButtons(std::function<void()> apply, std::function<void()> undo,
                    CaptionColours colours);
  // Shows or hides the tab, picture, title and buttons; a shown tab goes behind the scene's other
  // widgets, as the levels' tabs do.
  void ShowCommonParts(bool visible);

  // The translated text of `key`, escapes turned into line breaks when asked.
  static UnicodeString Translated(const char* key, bool convertNewlines);

  SensorScene* scene;
  WdgTab* tab = nullptr;  // widgets: owned by the widget tree
  gs::WdgImage* levelImage = nullptr;
  gs::WdgLabel* titleLabel = nullptr;
  gs::WdgButton* applyButton = nullptr;
  gs::WdgButton* undoButton = nullptr;
};
