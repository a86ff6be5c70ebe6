// The start scene: the motherboard picture with its level buttons, the levels (temperature,
// fan and chassis hot-spots, and on some boards a fourth, board-specific settings level), the
// hover hint and the read-out panel on the right.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "scenes/Scene.h"

class FanAssignments;
class FanService;
namespace fansetup {
class FanDaemon;
}
class SensorHint;
class WdgNoticePanel;
class WdgInfoPanel;

namespace gs {
class GsJobAgent;
class GsWidget;
class WdgImage;
class WdgLabel;
class WdgRadioButton;
}  // namespace gs

class SensorScene : public Scene {
 public:
  // Button order of the levels; the fourth one exists on some boards only.
  static constexpr int kTemperatureLevel = 0;
  static constexpr int kCoverLevel = 1;
  static constexpr int kChassisLevel = 2;
  static constexpr int kFourthLevel = 3;

  // Builds the whole scene hidden; the host shows it. Fan alarms are coloured by `assignments`;
  // the third-fan level drives the fan control service through `service`; the fan level places
  // the generic board's fans and identifies a fan through `daemon`.
  SensorScene(SceneHost& host, FanAssignments& assignments, FanService& service,
              fansetup::FanDaemon& daemon);
  ~SensorScene() override;

  // Shows the level whose button is checked, so a return from the fan control scene lands on
  // the level the user left.
  void Show() override;
  void Hide() override;
  // The temperature level's alarm look (only while it is selected), then the open read-out page.
  void Refresh() override;

  // Reloads the displayed name of fan `fanIndex` after the user renamed it.
  void RefreshFanName(int fanIndex);

  // OnClick of every level button: shows the level of the button's Tag, hides the others.
  void SelectLevel(gs::GsWidget* sender);

  // Slides `widget` to (left, top) on the scene's job agent, aborting any running slide. Input
  // and refresh ticks are off while it moves; when it arrives they come back on and `arrived`
  // (if set) runs. Every level slides through here, so only one slide runs at a time.
  void Slide(gs::GsWidget& widget, int left, int top, std::function<void()> arrived = nullptr);

  // --- what the levels use
  SceneHost& Host() const { return host; }
  FanAssignments& Assignments() const { return assignments_; }
  // The fan control service: which fans the machine has and what each drives.
  FanService& Service() const { return service_; }
  // The fan control daemon itself: where the user placed each fan, and Identify.
  fansetup::FanDaemon& Daemon() const { return daemon_; }
  gs::WdgImage& Background() const;
  SensorHint& Hint() const { return *hint; }
  WdgInfoPanel* InfoPanel() const { return infoPanel; }
  gs::GsJobAgent& JobAgent() const { return *jobAgent; }
  bool HasOtcsLevel() const { return hasOtcsLevel; }
  bool HasThirdFanLevel() const { return hasThirdFanLevel; }
  bool HasFourthLevel() const { return hasOtcsLevel || hasThirdFanLevel; }

  // --- state for the director and for tests
  bool IsShown() const { return shown; }
  int RefreshCount() const { return refreshCount; }
  int LevelCount() const { return static_cast<int>(levels.size()); }
  Scene& Level(int index) const { return *levels.at(static_cast<std::size_t>(index)); }
  // Null for a fourth button the board does not have.
  gs::WdgRadioButton* LevelButton(int index) const {
    return levelButtons.at(static_cast<std::size_t>(index));
  }
  gs::WdgImage& BoardImage() const { return *boardImage; }
  gs::WdgImage& CornerImage() const { return *cornerImage; }
  // "DEMO" in the title bar, shown while a simulated board feeds the readings.
  gs::WdgImage& DemoBadge() const { return *demoBadge_; }
  // What to do when the machine shows no sensor chip; null when it has chips.
  WdgNoticePanel* NoChipsNotice() const { return noChipsNotice_; }
  // The board's name written over the generic banner; null on a board the model store lists.
  gs::WdgLabel* BoardNameLabel() const { return boardNameLabel_; }

 private:
  friend class SensorSceneLayout;
  void BuildDemoBadge();

  void BuildLevels();
  // The panel that stands in for the empty pages on a machine without sensor chips.
  void BuildNoChipsNotice();
  // The notice shows while `level` is the one shown.
  void ShowNoChipsNoticeOn(int level);
  // The temperature read-out's rows light up their hot-spots on the temperature level.
  void WireReadoutToHotSpots();
  // The level of the first checked button, in button order; -1 when none is checked.
  int CheckedLevel() const;

  FanAssignments& assignments_;  // the host's
  FanService& service_;          // the host's
  fansetup::FanDaemon& daemon_;  // the host's
  SensorHint* hint = nullptr;    // widgets: owned by the widget tree
  WdgInfoPanel* infoPanel = nullptr;
  std::vector<std::unique_ptr<Scene>> levels;
  std::array<gs::WdgRadioButton*, 4> levelButtons{};
  gs::WdgImage* cornerImage = nullptr;
  gs::WdgImage* demoBadge_ = nullptr;  // child of the background: owned by the widget tree
  gs::WdgImage* boardImage = nullptr;
  gs::WdgLabel* boardNameLabel_ = nullptr;
  WdgNoticePanel* noChipsNotice_ = nullptr;
  std::unique_ptr<gs::GsJobAgent> jobAgent;
  bool hasOtcsLevel = false;
  bool hasThirdFanLevel = false;
  bool shown = false;
  int refreshCount = 0;
};
