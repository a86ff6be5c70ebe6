// One thermal weight connector: the link between weight box k and a temperature row. The user
// drags the connector's link icon onto a row to link them, sets the weight with the box's slider
// and drops the icon elsewhere to unlink.
//
//   drop of the link icon                    | effect
//   -----------------------------------------+------------------------------------------------
//   on no row, on a row's lowest 10 px, or   | Unlink (icon home, box disabled, weight 0)
//   on a row another connector already uses  |
//   on a free row, connector unlinked        | Link(row, 0) and Select
//   on a free row, connector linked          | Relink(row): the weight goes along
//   back on its own row                      | Relink(row): nothing is lost
//
// The connectors share the scene's widgets through a WeightPanel, which the scene fills before
// it makes them.
#pragma once

#include <functional>
#include <vector>

#include "gui/widgets/GsWidget.h"

namespace gs {
class WdgButton;
class WdgLabel;
class GsButtonAppearance;
}  // namespace gs
class WdgIndicator;
class WdgTargetTempBox;
class WdgTempItem;
class WeightConnect;

// What the three connectors work on, owned by the fan control scene.
struct WeightPanel {
  gs::GsWidget* root = nullptr;         // parent of the link icons and select dots (the background)
  gs::GsWidget* shadow = nullptr;       // the window shadow, kept over a dragged icon; may be null
  std::vector<WdgTempItem*> tempItems;  // the rows, by temperature source index
  std::vector<WdgTargetTempBox*> weightBoxes;  // the three boxes, by connector index
  std::vector<WeightConnect*> connectors;      // the three connectors, by index
  WdgIndicator* indicator = nullptr;
  gs::WdgLabel* remainsValue = nullptr;
  std::function<void()> onEdited;               // a link or weight changed: Apply/Undo on
  std::function<void(int source)> onHighlight;  // the mini-map shows this source
  // Where the icon beside row `row` goes (root y of the row's top); null: the row's own top.
  std::function<int(int row)> rowTop;
};

class WeightConnect {
 public:
  // The icon rests over its select dot; it is first placed at (503, 163 + 57 index) and moves
  // home at once.
  static constexpr int kHomeLeft = 504;
  static constexpr int kHomeTop = 153;  // + 57 per index
  static constexpr int kIconLeft = 503;
  static constexpr int kIconTop = 163;  // + 57 per index
  static constexpr int kDotLeft = 503;
  static constexpr int kDotTop = 157;  // + 57 per index
  static constexpr int kSlotSpacing = 57;
  static constexpr int kDropMargin = 10;  // a row's lowest pixels that do not take a drop

  // Connector `index` (0 to 2) of `panel`: makes its link icon and select dot on the panel's
  // root and leaves it unlinked with the icon at home. The panel's boxes, rows and indicator
  // must exist; the connector does not own them. The widgets' closures point at the connector,
  // so the tree must get no input once the connector is gone.
  WeightConnect(WeightPanel* panel, int index);
  WeightConnect(const WeightConnect&) = delete;
  WeightConnect& operator=(const WeightConnect&) = delete;

  // Links to row `row` with `weight` percent; row -1 unlinks.
  void Link(int row, int weight);
  void Unlink();
  // Moves an existing link to `row`, keeping the weight.
  void Relink(int row);
  // The linked row moved (the list scrolled): the icon goes beside it again.
  void FollowRow();
  // Makes this the selected connector (box checked, line bright, mini-map on its source);
  // false, with the dot dimmed, when unlinked or `on` is false.
  bool Select(bool on);
  // Editing allowed: the icon follows, the box is enabled exactly when linked and allowed.
  void SetEnabled(bool on);
  void Show();
  void Hide();
  // The box slider's position.
  int Weight() const;
  // Any weight slider moved: cuts this weight back past 100, recolours, shows the remainder.
  void WeightChanged();

  int Source() const { return source; }
  bool IsLinked() const { return source != -1; }
  int Index() const { return index; }
  bool Enabled() const { return enabled; }
  bool Dragging() const { return dragging; }
  gs::WdgButton& LinkIcon() const { return *linkIcon; }
  gs::WdgButton& SelectDot() const { return *selectDot; }
  WdgTargetTempBox& Box() const;

  // The first shown row under a drop at (x, y) in root coordinates, its lowest kDropMargin
  // pixels left out, or -1.
  static int RowAt(const std::vector<WdgTempItem*>& rows, int x, int y);

 private:
  void IconMouseDown(gs::GsWidget* sender, TMouseButton button, TShiftState shift, int x, int y);
  void IconMouseMove(gs::GsWidget* sender, TShiftState shift, int x, int y);
  void IconMouseUp(gs::GsWidget* sender, TMouseButton button, TShiftState shift, int x, int y);
  void UseLook(gs::GsButtonAppearance& look);
  void MoveIconHome();
  void PlaceIconBeside(const WdgTempItem& item);
  void ForgetRow();
  void ReportEdit();

  int source = -1;
  int index;
  WeightPanel* panel;
  int grabX = 0;
  int grabY = 0;
  bool dragging = false;
  int homeLeft;
  int homeTop;
  gs::WdgButton* linkIcon;  // children of the panel's root: owned by the widget tree
  gs::WdgButton* selectDot;
  bool enabled = true;
};
