// The "Fan setup" flow, over whichever scene opened it: the board picture with its fan headers
// on the left, a panel on the right, and the flow's buttons under the board. It runs the setup in
// the daemon (the header of the output under test glows), then shows each output with what was
// found and lets the user place its fan on a header (drag the row onto the header, or choose the
// header), give it a role and a name, hear it (Identify), and save all that in the daemon.
//
// Its widgets and pictures are made when it first opens and stay (hidden) after it closes. While
// it runs, its timer takes the daemon's progress; nothing is asked of the daemon while painting.
//
// Sections of the sources: FanSetupFlow.cpp builds the widgets and shows each stage;
// FanSetupFlowActions.cpp handles the buttons, the editor and dragging.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Types.h"
#include "scenes/shared/fansetup/FanSetupPictures.h"
#include "scenes/shared/fansetup/FanSetupSession.h"

class FanService;
class SceneHost;
class TTimer;
class WdgHeaderMarker;
class WdgProgressBar;
class WdgSetupRow;
class WdgBackdrop;
namespace gs {
class GsWidget;
class WdgButton;
class WdgComboBox;
class WdgImage;
class WdgLabel;
class WdgRadioButton;
}  // namespace gs

class FanSetupFlow {
 public:
  static constexpr int kVisibleRows = 7;

  FanSetupFlow(SceneHost& host, FanService& service, fansetup::FanDaemon& daemon);
  ~FanSetupFlow();
  FanSetupFlow(const FanSetupFlow&) = delete;
  FanSetupFlow& operator=(const FanSetupFlow&) = delete;

  // Shows the flow at the stage the machine is in (see FanSetupSession).
  void Open();
  // The same with the answer to whether the daemon answers the fan service given (tests).
  void OpenFor(bool serviceIsDaemon);
  // Hides it; edits not saved are dropped. A running setup goes on in the daemon.
  void Close();
  bool IsOpen() const { return open_; }
  // Runs after the flow closed, so the scenes show what the daemon holds now.
  std::function<void()> OnClosed;

  // --- the actions, as the buttons run them (and tests)
  void Start();
  void Cancel();
  void Save();
  // Takes the daemon's progress now, as the flow's timer does.
  void Poll();
  void SelectOutput(int output);
  void PlaceSelectedOn(const std::string& header);
  void ChoosePurpose(fansetup::FanPurpose purpose);
  void RenameSelected();
  void IdentifySelected();

  // --- for tests and tools
  const FanSetupSession& Session() const { return *session_; }
  int SelectedOutput() const { return selected_; }
  gs::WdgLabel& PanelTitle() const { return *panelTitle_; }
  gs::WdgLabel& Message() const { return *message_; }
  gs::WdgLabel& Body() const { return *body_; }
  const std::vector<WdgHeaderMarker*>& Markers() const { return markers_; }
  const std::vector<WdgSetupRow*>& Rows() const { return rows_; }
  gs::WdgButton& StartButton() const { return *startButton_; }
  gs::WdgButton& SaveButton() const { return *saveButton_; }
  gs::WdgButton& CloseButton() const { return *closeButton_; }

 private:
  // --- building (FanSetupFlow.cpp)
  void Build();
  void BuildBoard();
  void BuildPanel();
  void BuildEditor();
  void BuildButtons();
  void BuildRows();
  // --- showing
  void ShowStage();
  void ShowRunning();
  void ShowOutputs();
  void ShowEditor();
  void ShowMarkers();
  void PlaceRows(int top);
  UnicodeString FoundText(std::size_t output) const;
  void SetMessage(const UnicodeString& text);

  // --- dragging a row onto a header (FanSetupFlowActions.cpp)
  void RowPressed(WdgSetupRow& row, int x, int y);
  void RowMoved(WdgSetupRow& row, int x, int y);
  void RowReleased(WdgSetupRow& row, int x, int y);
  // The marker under a point of the flow's surface.
  WdgHeaderMarker* MarkerAt(TPoint onSurface) const;
  TPoint OnSurface(const gs::GsWidget& widget, int x, int y) const;
  void ScrollRows(int notches);

  SceneHost& host_;
  FanService& service_;
  fansetup::FanDaemon& daemon_;
  std::unique_ptr<FanSetupSession> session_;
  FanSetupPictures pictures_;
  std::unique_ptr<TTimer> pollTimer_;
  std::optional<FanSetupSession::Stage> stageShown_;  // the stage ShowStage last showed
  bool built_ = false;
  bool open_ = false;
  int selected_ = -1;
  int firstRow_ = 0;  // the first output the list shows

  struct Drag {
    WdgSetupRow* row = nullptr;
    TPoint start;
    bool moving = false;
  } drag_;

  // Widgets: the surface is a child of the host's background and owns every other one.
  WdgBackdrop* surface_ = nullptr;
  gs::WdgLabel* title_ = nullptr;
  gs::WdgImage* board_ = nullptr;
  std::vector<WdgHeaderMarker*> markers_;
  gs::WdgImage* panel_ = nullptr;
  gs::WdgLabel* panelTitle_ = nullptr;
  gs::WdgLabel* body_ = nullptr;
  gs::WdgLabel* runName_ = nullptr;
  gs::WdgLabel* runStep_ = nullptr;
  gs::WdgLabel* runPercent_ = nullptr;
  WdgProgressBar* progress_ = nullptr;
  std::vector<WdgSetupRow*> rows_;
  gs::WdgLabel* roleCaption_ = nullptr;
  std::vector<gs::WdgRadioButton*> roleButtons_;
  std::vector<gs::WdgLabel*> roleLabels_;
  gs::WdgLabel* headerCaption_ = nullptr;
  gs::WdgComboBox* headerList_ = nullptr;
  gs::WdgButton* renameButton_ = nullptr;
  gs::WdgButton* identifyButton_ = nullptr;
  gs::WdgLabel* message_ = nullptr;
  gs::WdgButton* startButton_ = nullptr;
  gs::WdgButton* againButton_ = nullptr;
  gs::WdgButton* cancelButton_ = nullptr;
  gs::WdgButton* saveButton_ = nullptr;
  gs::WdgButton* closeButton_ = nullptr;
  gs::WdgImage* dragChip_ = nullptr;
  gs::WdgLabel* dragName_ = nullptr;
};
