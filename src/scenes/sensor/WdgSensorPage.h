// One page of the sensor read-out panel: a header button and one row per sensor of the page's
// kind. The concrete pages say which sensors they read, how a reading is shown and what the
// header looks like; the rows, their refresh and the alert switches work the same on all pages.
// The rows lie in a scroll area under the header: a page with more rows than fit scrolls (wheel
// anywhere over the page, or its scroll bar), and no row is ever drawn outside the page.
// Where the sensors come from several chips, a switch in the open page's header groups the rows
// by chip, each group under its chip's name; the choice is kept per page between starts.
#pragma once

#include <string>
#include <vector>

#include "gui/scroll/MouseWheel.h"
#include "gui/widgets/GsWidget.h"
#include "platform/TBitmap.h"

class WdgSensor;

namespace gs {
class WdgCheckBox;
class WdgLabel;
class WdgScrollArea;
}  // namespace gs

class WdgSensorPage : public gs::GsWidget, public gs::WheelTarget {
 public:
  static constexpr int kWidth = 292;
  static constexpr int kHeight = 352;
  static constexpr int kHeaderHeight = 62;
  static constexpr int kRowPitch = 23;
  static constexpr int kRowAreaHeight = kHeight - kHeaderHeight;

  // The header's pictures (relative to the resource folder) and caption.
  struct HeaderItemList {
    UnicodeString unchecked;
    UnicodeString checked;
    UnicodeString hovered;
    UnicodeString caption;
    std::string settingsName;  // names the page's kept choices ("Temperature")
  };

  // Builds the header and the rows; the factories call it once the page is complete.
  void Init();

  // The header's checked look marks the open page.
  void SetSelected(bool selected);
  bool Selected() const;
  // The page's place in the panel, kept in the header's Tag.
  int Index() const;
  void SetIndex(int index);

  // Re-reads the page's sensors and shows every row's value and alarm colour.
  virtual void RefreshValues();
  // An alert switch was clicked: hands its new state to the sensor of its row.
  virtual void AlertToggled(gs::WdgCheckBox* box);
  // Shows the current name of sensor `index` in its row; nothing for an index without a row.
  virtual void RefreshName(int index);

  const std::vector<WdgSensor*>& Rows() const { return rows; }
  gs::WdgCheckBox& Header() const { return *header; }
  // The window onto the rows (the rows are children of its content).
  gs::WdgScrollArea& RowArea() const { return *rowArea_; }
  // The switch that groups the rows by chip; null where the sensors come from one chip.
  gs::WdgCheckBox* ChipGroupSwitch() const { return groupSwitch_; }
  bool GroupedByChip() const { return groupByChip_; }
  // Groups the rows by chip (or not) and keeps the choice; a choice that cannot be kept is said.
  void GroupByChip(bool grouped);
  // The captions over the groups, in column order; empty while the rows are not grouped.
  std::vector<gs::WdgLabel*> VisibleChipCaptions() const;
  // The wheel anywhere over the open page (its header too) scrolls the rows.
  bool TakeWheel(int notches) override;

  // The header was clicked; the sender is this page.
  NotifyEvent OnSelect;

 protected:
  WdgSensorPage();

  virtual HeaderItemList HeaderItems() const = 0;
  // One row per sensor, below the header; rows are made once.
  virtual void BuildRows();
  virtual WdgSensor* NewRow() const = 0;

  // The page's sensors.
  virtual bool RefreshSensors() = 0;
  virtual int SensorCount() = 0;
  virtual std::string SensorName(int index) = 0;
  virtual bool SensorWarning(int index) = 0;
  // False when the sensor gives no reading (its row then shows dashes); true unless told.
  virtual bool SensorReads(int /*index*/) { return true; }
  // The sensor's identity ("nvme-pci-0100/temp1"); empty where the source has none.
  virtual std::string SensorIdentity(int /*index*/) { return {}; }
  virtual bool SensorAlertEnabled(int index) = 0;
  // False when the hardware monitor did not keep the change (the stored switch is unchanged).
  [[nodiscard]] virtual bool SetSensorAlertEnabled(int index, bool on) = 0;
  // The reading of sensor `index` in the unit the row shows.
  virtual double ShownValue(int index) = 0;

  void Paint(TBitmap& target, const TRect& area) override;

 private:
  // Makes the group switch where the rows come from several chips, and lays the rows out.
  void BuildChipGrouping(const std::string& settingsName);
  // Puts the rows and the chip captions where the current grouping wants them.
  void LayOutRows();

  std::vector<WdgSensor*> rows;  // children: owned by the widget tree
  gs::WdgCheckBox* header = nullptr;
  gs::WdgScrollArea* rowArea_ = nullptr;  // child: owned by the widget tree
  std::vector<std::string> identities_;   // per row
  std::string groupSettingName_;
  bool groupByChip_ = false;
  gs::WdgCheckBox* groupSwitch_ = nullptr;   // child of the page, over the header
  gs::WdgLabel* groupLabel_ = nullptr;       // child of the page, beside the switch
  std::vector<gs::WdgLabel*> chipCaptions_;  // children of the row column; spares hidden
};
