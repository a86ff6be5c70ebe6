// The read-out panel on the right of the sensor scene: the temperature, fan and voltage pages
// stacked like an accordion. The open page shows whole; the other two show only their headers
// below it. Clicking a header rolls the stack until that page is open:
//
//   job A (together) | the old page slides up out of view (top 0); the pages between old and new
//                    | (in cyclic order) slide up behind it (top 290); the new page slides to 352
//   job B (together) | the pages after the new one, in cyclic order, slide to 705 and 767; from
//                    | the old page on they first jump below the panel (767 + 62 m) and rise
//
// Input is off from the click until job B ends.
#pragma once

#include <array>
#include <memory>

#include "gui/widgets/GsWidget.h"

class WdgSensorPage;

namespace dali {
class TempSensor;
class FanSensor;
class VoltSensor;
}  // namespace dali

class FanAssignments;

namespace gs {
class GsJobAgent;
}

// The sensors the panel reads (the process's own, or a test's), and the pairing of fans and
// fan control profiles that colours the fans' alarms (none: every alarm is red).
struct PanelSensors {
  dali::TempSensor& temperatures;
  dali::FanSensor& fans;
  dali::VoltSensor& voltages;
  const FanAssignments* fanAssignments = nullptr;

  // The process-wide sensor handles (created on first use).
  static PanelSensors OfProcess(const FanAssignments* fanAssignments);
};

class WdgInfoPanel : public gs::GsWidget {
 public:
  enum PageIndex : int { kTemperaturePage = 0, kFanPage = 1, kVoltagePage = 2 };

  static constexpr int kOpenTop = 352;         // content top of the open page; the view starts here
  static constexpr int kFirstClosedTop = 705;  // the headers of the closed pages
  static constexpr int kSecondClosedTop = 767;
  static constexpr int kHeight = 829;

  // The temperature page is open.
  explicit WdgInfoPanel(PanelSensors sensors);
  ~WdgInfoPanel() override;

  // Opens page `index` (PageIndex) with the roll; nothing when it is open already or there is no
  // such page.
  void SelectPage(int index);
  // Refreshes the open page's readings.
  void RefreshCurrent();
  // Reloads the name of fan `index` on the fan page.
  void RefreshFanName(int index);

  WdgSensorPage& Page(int index) const { return *pages.at(static_cast<std::size_t>(index)); }
  WdgSensorPage& CurrentPage() const { return *currentPage; }
  gs::GsJobAgent& JobAgent() const { return *jobAgent; }

 private:
  void Roll(int oldIndex, int newIndex);

  std::array<WdgSensorPage*, 3> pages{};  // children: owned by the widget tree
  WdgSensorPage* currentPage = nullptr;
  std::unique_ptr<gs::GsJobAgent> jobAgent;  // its jobs move the pages, so it goes first
};
