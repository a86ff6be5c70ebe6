/*
 * Stacks the temperature, fan and voltage pages in one panel: one page open and the other two
 * closed below it. The panel rolls between pages when one asks to be selected. SelectPage moves
 * the selection, then Roll queues two composite jobs on the panel's own endless 40 ms time line.
 * The opening job moves pages up, and the closing job settles the others into the two closed
 * places. Widget input is off from the start of a roll until the closing job finishes.
 */
#include "scenes/sensor/WdgInfoPanel.h"

#include "gui/animation/GsCompositeJob.h"
#include "gui/animation/GsJobAgent.h"
#include "gui/animation/TimeLine.h"
#include "gui/animation/WidgetEasingMotion.h"
#include "gui/util/WidgetInput.h"
#include "hw/FanSensor.h"
#include "hw/TempSensor.h"
#include "hw/VoltSensor.h"
#include "scenes/sensor/WdgFanSensorPage.h"
#include "scenes/sensor/WdgTempSensorPage.h"
#include "scenes/sensor/WdgVoltageSensorPage.h"

namespace {

constexpr int kPageCount = 3;
constexpr int kRollInterval = 40;  // ms per animation step
// Where the pages between the old and the new one wait during a roll: just above the view.
constexpr int kHiddenAboveTop = WdgInfoPanel::kOpenTop - WdgSensorPage::kHeaderHeight;

// Pages are visited in a cycle: 0, 1, 2, 0.
int Next(int index) { return (index + 1) % kPageCount; }

std::unique_ptr<WidgetEasingMotion> MoveTo(gs::GsWidget* page, int top) {
  auto motion = std::make_unique<WidgetEasingMotion>(page);
  motion->SetTarget(0, top);
  return motion;
}

}  // namespace

PanelSensors PanelSensors::OfProcess(const FanAssignments* fanAssignments) {
  return {dali::TempSensor::Instance(), dali::FanSensor::Instance(), dali::VoltSensor::Instance(),
          fanAssignments};
}

WdgInfoPanel::WdgInfoPanel(PanelSensors sensors) {
  pages = {NewTempPage(sensors.temperatures), NewFanPage(sensors.fans, sensors.fanAssignments),
           NewVoltagePage(sensors.voltages)};
  const std::array<int, kPageCount> tops{kOpenTop, kFirstClosedTop, kSecondClosedTop};
  // Page i takes the i-th top, so temperature starts open and fan and voltage start closed, in
  // that order.
  for (int i = 0; i < kPageCount; ++i) {
    WdgSensorPage* page = pages[static_cast<std::size_t>(i)];
    page->SetParent(this);  // each later page lies over the one before
    page->SetLeft(0);
    page->SetTop(tops[static_cast<std::size_t>(i)]);
    page->SetVisible(true);
    page->OnSelect = [this](gs::GsWidget* sender) {
      SelectPage(static_cast<WdgSensorPage*>(sender)->Index());
    };
    page->SetIndex(i);
  }
  currentPage = pages[kTemperaturePage];
  currentPage->SetSelected(true);

  Options << gs::woLayer;
  SetBounds(Left(), Top(), WdgSensorPage::kWidth, kHeight);
  auto timeLine = std::make_unique<gs::TimeLine>();
  timeLine->SetInterval(kRollInterval);
  timeLine->SetRepeatCount(gs::TimeLine::kEndless);
  jobAgent = std::make_unique<gs::GsJobAgent>(gs::GsJobAgent::kUnbounded);
  jobAgent->SetTimeLine(std::move(timeLine));
  SetScrollOffset(0, kOpenTop);
}

WdgInfoPanel::~WdgInfoPanel() = default;

void WdgInfoPanel::SelectPage(int index) {
  if (index < 0 || index >= kPageCount) return;
  WdgSensorPage* chosen = pages[static_cast<std::size_t>(index)];
  // An index outside 0 to 2, or the page already open, does nothing and starts no roll.
  if (chosen == currentPage) return;
  const int oldIndex = currentPage->Index();
  currentPage->SetSelected(false);
  currentPage = chosen;
  currentPage->SetSelected(true);
  Roll(oldIndex, index);
}

void WdgInfoPanel::Roll(int oldIndex, int newIndex) {
  // Any roll still running is aborted before the new jobs are queued.
  jobAgent->Stop(gs::GsJobAgent::StopMode::AbortCurrent);
  auto page = [this](int i) { return pages[static_cast<std::size_t>(i)]; };

  auto opening = std::make_unique<gs::GsCompositeJob>();
  opening->Add(MoveTo(page(oldIndex), 0));
  // For example, with old 0 and new 2: page 0 moves to top 0, page 1 between them waits at
  // kHiddenAboveTop, and page 2 moves to kOpenTop.
  for (int i = Next(oldIndex); i != newIndex; i = Next(i)) {
    page(i)->BringToFront();
    opening->Add(MoveTo(page(i), kHiddenAboveTop));
  }
  opening->Add(MoveTo(page(newIndex), kOpenTop));
  page(newIndex)->BringToFront();

  auto closing = std::make_unique<gs::GsCompositeJob>();
  const std::array<int, 2> closedTops{kFirstClosedTop, kSecondClosedTop};
  int risen = 0;  // pages met since the walk reached the old page
  int k = 0;
  // Walks the other two pages starting after the new page; for new 2 that is page 0 then page 1,
  // sent to the first and second closed tops.
  for (int i = Next(newIndex); i != newIndex; i = Next(i), ++k) {
    page(i)->BringToFront();
    auto motion = MoveTo(page(i), closedTops[static_cast<std::size_t>(k)]);
    // From the old page onward in the walk, pages start one header height lower per page met. For
    // example, with new 1 and old 0, page 2 simply moves to the first closed top, while page 0
    // starts at kSecondClosedTop + kHeaderHeight and rises.
    if (i == oldIndex || risen > 0) {
      ++risen;
      motion->SetStart(0, kSecondClosedTop + WdgSensorPage::kHeaderHeight * risen);
    }
    closing->Add(std::move(motion));
  }
  // Input is turned off just before Start and comes back when the closing job finishes.
  closing->OnFinish = [](gs::GsJob*) { gs::SetWidgetInputEnabled(true); };

  jobAgent->AddJob(std::move(opening));
  jobAgent->AddJob(std::move(closing));
  // The new page is raised again after the closing pages were raised, so it stays on top.
  page(newIndex)->BringToFront();
  gs::SetWidgetInputEnabled(false);
  jobAgent->Start();
}

void WdgInfoPanel::RefreshCurrent() { currentPage->RefreshValues(); }

// Only the fan page has names to reload.
void WdgInfoPanel::RefreshFanName(int index) { pages[kFanPage]->RefreshName(index); }
