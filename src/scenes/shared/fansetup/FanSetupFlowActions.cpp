// The fan setup flow's buttons, its editor of the selected fan, and dragging a fan onto a header.
#include <algorithm>
#include <cstdlib>

#include "core/support/TextConversion.h"
#include "gui/lists/WdgComboBox.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgImage.h"
#include "gui/widgets/WdgLabel.h"
#include "hw/FanSensor.h"
#include "platform/TTimer.h"
#include "scenes/SceneHost.h"
#include "scenes/shared/FanNameDialogs.h"
#include "scenes/shared/RenameForm.h"
#include "scenes/shared/SceneTexts.h"
#include "scenes/shared/fansetup/FanSetupFlow.h"
#include "scenes/shared/fansetup/WdgBackdrop.h"
#include "scenes/shared/fansetup/WdgHeaderMarker.h"
#include "scenes/shared/fansetup/WdgSetupRow.h"

namespace {

// A press that moves farther than this is a drag, not a click.
constexpr int kDragDistance = 4;

}  // namespace

// ---------------------------------------------------------------------------------------------
// the run

void FanSetupFlow::Start() {
  // A refused start only shows its error and refreshes the editor; the stage stays as it was.
  const core::Status started = session_->Start();
  if (!started) {
    SetMessage(core::Utf8ToUtf16(started.Error()));
    ShowEditor();
    return;
  }
  // No selection during the run; ShowStage selects the first output when the results come.
  selected_ = -1;
  ShowStage();
}

void FanSetupFlow::Cancel() {
  // The daemon answers with the run's end, which brings the results.
  const core::Status cancelled = session_->Cancel();
  // Only a failure shows here; the stage change arrives through Poll.
  if (!cancelled) SetMessage(core::Utf8ToUtf16(cancelled.Error()));
}

void FanSetupFlow::Poll() {
  // Nothing happens while closed or when the session's Poll returns false.
  if (!open_ || !session_->Poll()) return;
  // While still running only the list and the run's read-outs change; any other stage goes through
  // ShowStage to switch the widgets.
  if (session_->CurrentStage() == FanSetupSession::Stage::Running) {
    ShowOutputs();
    ShowRunning();
  } else {
    ShowStage();
  }
}

// ---------------------------------------------------------------------------------------------
// editing the results

void FanSetupFlow::SelectOutput(int output) {
  // An index outside the output list is ignored.
  if (output < 0 || output >= static_cast<int>(session_->Outputs().size())) return;
  selected_ = output;
  ShowOutputs();
}

void FanSetupFlow::PlaceSelectedOn(const std::string& header) {
  if (session_->CurrentStage() != FanSetupSession::Stage::Results || selected_ < 0) return;
  // An empty header name places the output off the board; any earlier message is cleared.
  session_->PlaceOn(static_cast<std::size_t>(selected_), header);
  SetMessage(u"");
  ShowOutputs();
}

void FanSetupFlow::ChoosePurpose(fansetup::FanPurpose purpose) {
  if (selected_ < 0) return;
  // A refused purpose leaves the old one and asks the user to place the fan first.
  if (!session_->SetPurpose(static_cast<std::size_t>(selected_), purpose))
    SetMessage(TranslatedText("FanSetupPlaceFirst"));
  ShowOutputs();
}

void FanSetupFlow::RenameSelected() {
  if (selected_ < 0) return;
  // A registered rename dialog is used when there is one; otherwise a dialog is made for this call
  // and freed when it returns.
  TRenameForm* dialog = RegisteredRenameDialog();
  std::unique_ptr<TRenameForm> own;
  if (dialog == nullptr) {
    own = std::make_unique<TRenameForm>(host_.Window());
    dialog = own.get();
  }
  const auto index = static_cast<std::size_t>(selected_);
  dialog->FanName = core::Utf8ToUtf16(session_->Outputs()[index].name);
  // Anything but OK leaves the name as it was.
  if (dialog->ShowModal() != mrOk) return;
  session_->Rename(index, core::Utf16ToUtf8(dialog->FanName));
  ShowOutputs();
}

void FanSetupFlow::IdentifySelected() {
  if (selected_ < 0) return;
  const core::Status identified =
      daemon_.Identify(session_->Outputs()[static_cast<std::size_t>(selected_)].Control());
  // Success clears the message; failure shows the daemon's error.
  SetMessage(identified ? UnicodeString() : core::Utf8ToUtf16(identified.Error()));
  ShowEditor();
}

void FanSetupFlow::Save() {
  // Renamed outputs are collected before Save, because a stored name afterwards equals its
  // savedName and could no longer be told from an unchanged one.
  std::vector<std::string> renamed;
  for (const FanSetupSession::Output& output : session_->Outputs())
    if (output.name != output.savedName) renamed.push_back(output.Control());
  const core::Status saved = session_->Save();
  // The read-outs name a fan as its output is named: the names the daemon took follow there.
  dali::FanSensor& sensors = dali::FanSensor::Instance();
  for (const FanSetupSession::Output& output : session_->Outputs()) {
    if (std::find(renamed.begin(), renamed.end(), output.Control()) == renamed.end()) continue;
    // A rename whose name still differs from savedName after Save was not stored, so the read-outs
    // keep the old name.
    if (output.name != output.savedName) continue;  // not stored
    const std::vector<std::string>& fans = output.setup.fans;
    for (int i = 0; i < sensors.Count(); ++i) {
      const auto index = static_cast<unsigned>(i);
      // Each sensor whose identity is among this output's fans takes the saved name, and the host
      // is told that sensor's index.
      if (std::find(fans.begin(), fans.end(), sensors.Identity(index)) == fans.end()) continue;
      sensors.SetName(index, output.savedName);
      host_.FanRenamed(i);
    }
  }
  SetMessage(saved ? TranslatedText("FanSetupSaved") : core::Utf8ToUtf16(saved.Error()));
  // ShowStage refreshes Save's enabled state after the save.
  ShowStage();
}

// ---------------------------------------------------------------------------------------------
// dragging a row onto a header

TPoint FanSetupFlow::OnSurface(const gs::GsWidget& widget, int x, int y) const {
  // Adds each widget's offset minus its scroll offset, up to the surface: a row at (16, 52) in the
  // panel at (528, 2), with no scrolling, turns its point (5, 5) into (549, 59).
  TPoint p{x, y};
  for (const gs::GsWidget* w = &widget; w != nullptr && w != surface_; w = w->Parent()) {
    p.X += w->Left() - w->ScrollOffset().X;
    p.Y += w->Top() - w->ScrollOffset().Y;
  }
  return p;
}

WdgHeaderMarker* FanSetupFlow::MarkerAt(TPoint onSurface) const {
  // Markers are children of the board, so the point is moved into board coordinates; the first
  // marker whose bounds hold it wins, right and bottom edges excluded.
  const TPoint board = OnSurface(*board_, 0, 0);
  for (WdgHeaderMarker* marker : markers_) {
    const TRect bounds = marker->BoundsRect();
    const int x = onSurface.X - board.X;
    const int y = onSurface.Y - board.Y;
    if (x >= bounds.Left && x < bounds.Right && y >= bounds.Top && y < bounds.Bottom) return marker;
  }
  return nullptr;
}

void FanSetupFlow::RowPressed(WdgSetupRow& row, int x, int y) {
  // A press only records the row and where it began; nothing moves yet.
  drag_ = Drag{&row, OnSurface(row, x, y), false};
}

void FanSetupFlow::RowMoved(WdgSetupRow& row, int x, int y) {
  // Moves count only after a press on this same row, and only in Results.
  if (drag_.row != &row || session_->CurrentStage() != FanSetupSession::Stage::Results) return;
  const TPoint at = OnSurface(row, x, y);
  if (!drag_.moving) {
    // The distance is summed across both axes: from (100, 100) to (103, 102) is 5, past 4, so the
    // drag begins and selects the row's output.
    if (std::abs(at.X - drag_.start.X) + std::abs(at.Y - drag_.start.Y) <= kDragDistance) return;
    drag_.moving = true;
    SelectOutput(row.Output());
    dragName_->SetCaption(row.Name());
    dragChip_->SetVisible(true);
    dragChip_->BringToFront();
  }
  // The chip follows the pointer, its left 16 pixels before it and vertically centred on it.
  dragChip_->SetLeft(at.X - 16);
  dragChip_->SetTop(at.Y - dragChip_->Height() / 2);
  dragChip_->Invalidate();
  WdgHeaderMarker* target = MarkerAt(at);
  // Only the marker under the pointer is highlighted as the drop target.
  for (WdgHeaderMarker* marker : markers_) marker->SetDropTarget(marker == target);
}

// The drag state and highlights are cleared in any stage; in Results a release selects the row,
// and only a real drag places it on the marker under the pointer.
void FanSetupFlow::RowReleased(WdgSetupRow& row, int x, int y) {
  if (drag_.row != &row) return;
  const bool moved = drag_.moving;
  drag_ = Drag{};
  dragChip_->SetVisible(false);
  for (WdgHeaderMarker* marker : markers_) marker->SetDropTarget(false);
  if (session_->CurrentStage() != FanSetupSession::Stage::Results) return;
  SelectOutput(row.Output());
  if (!moved) return;
  if (WdgHeaderMarker* target = MarkerAt(OnSurface(row, x, y)))
    PlaceSelectedOn(session_->Headers().at(static_cast<std::size_t>(target->Index())).name);
}

void FanSetupFlow::ScrollRows(int notches) {
  const int count = static_cast<int>(session_->Outputs().size());
  if (count <= kVisibleRows) return;
  // A positive notch count scrolls toward the first output: 10 outputs, firstRow_ 0 and -2 notches
  // give clamp(2, 0, 3) = 2.
  firstRow_ = std::clamp(firstRow_ - notches, 0, count - kVisibleRows);
  ShowOutputs();
}
