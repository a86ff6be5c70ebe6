/*
 * Builds and runs the sensor scene. The constructor picks the optional fourth level from the
 * firmware and the board model, lays out the scene, adds the information panel, demo badge and
 * slide animator, then builds the levels and links the temperature read-out rows to the hot-spots.
 * Level buttons switch levels through SelectLevel, which reads each button's Tag as a level index.
 * Refresh is the periodic tick, and Slide moves a panel with the host disabled until it arrives.
 * The job agent exists before the levels and is destroyed before them.
 */
#include "scenes/sensor/SensorScene.h"

#include <cstdint>

#include "scenes/SceneHost.h"
#include "gui/animation/GsJobAgent.h"
#include "gui/animation/TimeLine.h"
#include "gui/animation/WidgetEasingMotion.h"
#include "gui/widgets/WdgImage.h"
#include "gui/widgets/WdgRadioButton.h"
#include "hw/AcpiLibrary.h"
#include "hw/FanSensor.h"
#include "hw/TempSensor.h"
#include "hw/VoltSensor.h"
#include "hw/FindBiosItem.h"
#include "hw/ProbeTables.h"
#include "gui/graphics/Image.h"
#include "scenes/shared/WdgNoticePanel.h"
#include "scenes/sensor/BoardFamilyTables.h"
#include "scenes/sensor/ChassisLevel.h"
#include "scenes/sensor/CoverLevel.h"
#include "scenes/sensor/Ite3rdFanLevel.h"
#include "scenes/sensor/OtcsLevel.h"
#include "scenes/sensor/SensorHint.h"
#include "scenes/sensor/SensorLevel.h"
#include "scenes/sensor/SensorMouseEventHelp.h"
#include "scenes/sensor/SensorSceneLayout.h"
#include "scenes/sensor/WdgInfoPanel.h"
#include "scenes/sensor/WdgTempSensorPage.h"

namespace {

// The firmware's fan-overtime option: where it exists, the board gets the fan-overtime level.
constexpr std::uint32_t kFanOvertimeItem = 0x04080024;
// The slide time line ticks every 40 ms and repeats until the agent is stopped.
constexpr unsigned kSlideIntervalMs = 40;

// The notice sits centred over the level tab (x 22, y 76, 496 x 386).
constexpr int kNoticeCentreX = 22 + 496 / 2;
constexpr int kNoticeCentreY = 76 + 386 / 2;

bool MachineHasSensorChips() {
  return dali::TempSensor::Instance().Count() > 0 || dali::FanSensor::Instance().Count() > 0 ||
         dali::VoltSensor::Instance().Count() > 0;
}

const char16_t* const kNoChipsTitle = u"No sensor chips found";
const char16_t* const kNoChipsText =
    u"Linux shows no hardware monitoring chip on this machine, so there is nothing to read yet.\n"
    u"\n"
    u"1. Run \"sudo sensors-detect\" and let it add the modules it finds.\n"
    u"2. Load the board's Super I/O driver it names, for example \"sudo modprobe nct6775\" or "
    u"\"sudo modprobe it87\", and list it in /etc/modules-load.d/ to keep it.\n"
    u"3. If the kernel log then says the driver's ports conflict with an ACPI resource, add the "
    u"kernel option acpi_enforce_resources=lax to the boot command line and restart.\n"
    u"\n"
    u"Kelvane reads the chips as soon as the drivers are loaded and it is started again.";

}  // namespace

SensorScene::SensorScene(SceneHost& sceneHost, FanAssignments& fanAssignments,
                         FanService& fanService, fansetup::FanDaemon& fanDaemon)
    : Scene(sceneHost), assignments_(fanAssignments), service_(fanService), daemon_(fanDaemon) {
  InitAcpi();
  // The switch leaves at most one fourth level: fan overtime and third fan exclude each other.
  switch (ChooseFourthLevel(FindBiosItem(kFanOvertimeItem), host.BoardModel())) {
    case FourthLevel::FanOvertime:
      hasOtcsLevel = true;
      break;
    case FourthLevel::ThirdFan:
      hasThirdFanLevel = true;
      break;
    case FourthLevel::None:
      break;
  }

  SensorSceneLayout(host, this, host.GetModelName()).Build();

  infoPanel = new WdgInfoPanel(PanelSensors::OfProcess(&assignments_));
  infoPanel->SetParent(&Background());
  infoPanel->SetLeft(538);
  infoPanel->SetTop(42);
  infoPanel->SetVisible(true);

  BuildDemoBadge();

  // Ready before the levels, which slide their panels on it.
  jobAgent = std::make_unique<gs::GsJobAgent>(gs::GsJobAgent::kUnbounded);
  auto timeLine = std::make_unique<gs::TimeLine>();
  timeLine->SetInterval(kSlideIntervalMs);
  timeLine->SetRepeatCount(gs::TimeLine::kEndless);
  jobAgent->SetTimeLine(std::move(timeLine));

  for (gs::WdgRadioButton* button : levelButtons) {
    // Null slots are skipped; SelectLevel later reads each button's Tag as its level index.
    if (button != nullptr) button->OnClick = [this](gs::GsWidget* sender) { SelectLevel(sender); };
  }
  // Must run before WireReadoutToHotSpots, which casts levels[kTemperatureLevel] to SensorLevel.
  BuildLevels();
  WireReadoutToHotSpots();
  // Marks the temperature level as the current one; Show and Refresh read this state.
  levelButtons[kTemperatureLevel]->SetChecked(true);
  // The notice exists only when no temperature, fan or voltage chip is found; every later use
  // checks it for null.
  if (!MachineHasSensorChips()) BuildNoChipsNotice();
}

void SensorScene::BuildNoChipsNotice() {
  noChipsNotice_ = new WdgNoticePanel(kNoChipsTitle, kNoChipsText);
  noChipsNotice_->SetParent(&Background());
  // The notice is centred on the tab by its own size: a 300 x 200 notice gets left 270 - 150 = 120
  // and top 269 - 100 = 169.
  noChipsNotice_->SetLeft(kNoticeCentreX - noChipsNotice_->Width() / 2);
  noChipsNotice_->SetTop(kNoticeCentreY - noChipsNotice_->Height() / 2);
  // Hidden until ShowNoChipsNoticeOn, which Show and SelectLevel call.
  noChipsNotice_->SetVisible(false);
}

// The agent goes first: its jobs point at widgets and levels.
SensorScene::~SensorScene() { jobAgent.reset(); }

void SensorScene::BuildLevels() {
  const UnicodeString modelName = host.GetModelName();
  levels.push_back(std::make_unique<SensorLevel>(this));
  levels.push_back(std::make_unique<CoverLevel>(this, modelName));
  levels.push_back(std::make_unique<ChassisLevel>(this, modelName));
  // Level indices follow push order: 0 sensor, 1 cover, 2 chassis, then the optional fourth, so
  // levels holds 3 or 4 entries.
  if (hasOtcsLevel) {
    levels.push_back(std::make_unique<OtcsLevel>(this));
  } else if (hasThirdFanLevel) {
    levels.push_back(std::make_unique<Ite3rdFanLevel>(this, service_));
  }
}

void SensorScene::WireReadoutToHotSpots() {
  // The static casts are unchecked. They rely on the panel's temperature page being a
  // WdgTempSensorPage and on the temperature level being a SensorLevel.
  auto& rows = static_cast<WdgTempSensorPage&>(infoPanel->Page(WdgInfoPanel::kTemperaturePage));
  SensorMouseEventHelp& help =
      static_cast<SensorLevel&>(*levels[kTemperatureLevel]).MouseEventHelp();
  // The lambdas hold a reference to the level's helper, which lives as long as the level held in
  // levels.
  rows.OnRowEnter = [&help](int index) { help.HighlightSensor(index); };
  rows.OnRowLeave = [&help](int index) { help.UnhighlightSensor(index); };
}

gs::WdgImage& SensorScene::Background() const { return host.Background(); }

int SensorScene::CheckedLevel() const {
  for (std::size_t i = 0; i < levelButtons.size(); ++i) {
    // Returns the first checked button, or -1 when none is checked, in which case Show shows no
    // level.
    if (levelButtons[i] != nullptr && levelButtons[i]->IsChecked()) return static_cast<int>(i);
  }
  return -1;
}

void SensorScene::Show() {
  for (gs::WdgRadioButton* button : levelButtons) {
    if (button != nullptr) button->SetVisible(true);
  }
  const int checked = CheckedLevel();
  // Only the checked level is shown; the others stay hidden from construction or from Hide.
  if (checked >= 0 && checked < LevelCount()) Level(checked).Show();
  infoPanel->SetVisible(true);
  boardImage->SetVisible(true);
  cornerImage->SetVisible(true);
  ShowNoChipsNoticeOn(checked);
  shown = true;
}

void SensorScene::Hide() {
  for (gs::WdgRadioButton* button : levelButtons) {
    if (button != nullptr) button->SetVisible(false);
  }
  infoPanel->SetVisible(false);
  boardImage->SetVisible(false);
  cornerImage->SetVisible(false);
  if (noChipsNotice_ != nullptr) noChipsNotice_->SetVisible(false);
  for (const auto& level : levels) level->Hide();
  shown = false;
}

void SensorScene::Refresh() {
  ++refreshCount;
  // The hot-spots take the alarm state of the previous tick; the panel then reads anew.
  if (levelButtons[kTemperatureLevel]->IsChecked()) Level(kTemperatureLevel).Refresh();
  infoPanel->RefreshCurrent();
  // Read again every tick so the badge follows the probe tables when they switch to or from
  // simulation.
  demoBadge_->SetVisible(dali::ProbeTables::Global().Simulated());
}

void SensorScene::BuildDemoBadge() {
  // In the title bar, right of the version text: seen at once, over no read-out, in both scenes.
  demoBadge_ = new gs::WdgImage();
  gs::LoadImage(gs::ResourceFolder() + u"demo_badge.png", demoBadge_->Picture());
  demoBadge_->SetParent(&Background());
  demoBadge_->SetAutoSize(true);
  demoBadge_->SetLeft(372);
  demoBadge_->SetTop(9);
  demoBadge_->IgnoreMouse = true;
  demoBadge_->SetVisible(dali::ProbeTables::Global().Simulated());
}

void SensorScene::RefreshFanName(int fanIndex) { infoPanel->RefreshFanName(fanIndex); }

void SensorScene::SelectLevel(gs::GsWidget* sender) {
  // The Tag is the level index; a tag outside the level range hides every level.
  const int selected = static_cast<gs::WdgRadioButton*>(sender)->Tag;
  for (int i = 0; i < LevelCount(); ++i) {
    if (i == selected) {
      Level(i).Show();
    } else {
      Level(i).Hide();
    }
  }
  ShowNoChipsNoticeOn(selected);
}

void SensorScene::ShowNoChipsNoticeOn(int level) {
  if (noChipsNotice_ == nullptr) return;
  // Over the temperature level only: the cover level's CPU fan still leads to the fan control
  // scene, which says on its own why there is nothing to control.
  noChipsNotice_->SetVisible(level == kTemperatureLevel);
  // Brought to the front even when hidden, so it sits above the levels once it shows.
  noChipsNotice_->BringToFront();
}

void SensorScene::Slide(gs::GsWidget& widget, int left, int top, std::function<void()> arrived) {
  // Aborts any slide in progress, so only one slide runs at a time.
  jobAgent->Stop(gs::GsJobAgent::StopMode::AbortCurrent);
  auto motion = std::make_unique<WidgetEasingMotion>(&widget);
  motion->SetTarget(left, top);
  motion->OnFinish = [this, arrived = std::move(arrived)](gs::GsJob*) {
    // Input comes back before the callback runs, so the callback may start another slide.
    host.SetEnabled(true);
    if (arrived) arrived();
  };
  jobAgent->AddJob(std::move(motion));
  // The host is disabled after the job is queued and before it starts, so no click lands while the
  // widget moves.
  host.SetEnabled(false);
  jobAgent->Start();
}
