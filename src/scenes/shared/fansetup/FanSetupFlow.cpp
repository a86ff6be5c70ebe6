// Sections: 1. construction and opening  2. building the widgets  3. showing each stage
#include "scenes/shared/fansetup/FanSetupFlow.h"

#include <algorithm>

#include "core/support/TextConversion.h"
#include "gui/graphics/Image.h"
#include "gui/lists/WdgComboBox.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgImage.h"
#include "gui/widgets/WdgLabel.h"
#include "gui/widgets/WdgRadioButton.h"
#include "gui/widgets/WidgetFactories.h"
#include "platform/ProgramFolder.h"
#include "platform/TForm.h"
#include "platform/TTimer.h"
#include "scenes/SceneHost.h"
#include "scenes/shared/FanService.h"
#include "scenes/shared/SceneTexts.h"
#include "scenes/shared/SkinPicture.h"
#include "scenes/shared/fansetup/FanSetupTexts.h"
#include "scenes/shared/fansetup/SetupFindings.h"
#include "scenes/shared/fansetup/WdgBackdrop.h"
#include "scenes/shared/fansetup/WdgHeaderMarker.h"
#include "scenes/shared/fansetup/WdgProgressBar.h"
#include "scenes/shared/fansetup/WdgSetupRow.h"

namespace {

using Stage = FanSetupSession::Stage;

// Where the flow stands in the window: below the title bar, over the whole scene. The board
// frame stands where the sensor scene's tabs stand, the panel where its read-outs stand, the
// buttons in the row the fan control scene keeps for its own.
constexpr TRect kSurface{10, 40, 860, 522};
// Window positions minus the surface's origin (10, 40) give surface coordinates, because the
// frame, panel and buttons are children of the surface: the frame's window point (22, 76) becomes
// (12, 36) on the surface.
constexpr TPoint kBoardFrame{22 - 10, 76 - 40};
// Offset of the board picture inside its frame; the board is the frame's child, so the header
// markers' centres count from the board's own corner.
constexpr TPoint kBoardInFrame{23, 12};
constexpr TPoint kPanel{538 - 10, 42 - 40};
// All five flow buttons share this row; Start, Save and Cancel also share kStartLeft, and
// ShowStage shows Start only in Ready, Cancel only in Running and Save only in Results, so at most
// one of them is visible at a time.
constexpr int kButtonTop = 490 - 40;
constexpr int kAgainLeft = 230 - 10;
constexpr int kCloseLeft = 330 - 10;
constexpr int kStartLeft = 428 - 10;
// In the panel.
constexpr int kTextLeft = 18;
constexpr int kTextWidth = 254;
constexpr int kRowsLeft = 16;
// Rows start at 52 in Results; while running they start at 156, below the run's name, step,
// percent and the progress bar at 134.
constexpr int kRowsTopResults = 52;
constexpr int kRowsTopRunning = 156;
// Row i's top is the list's top plus i times 36: with seven rows the last starts at 52 + 6 * 36 =
// 268 in Results, clear of the editor at 312, and at 372 while running, when the editor is hidden.
constexpr int kRowPitch = 36;
// The editor stacks from here: header caption and list at 312, role caption at 344, role buttons
// at 362 and 384, Rename and Identify at 410.
constexpr int kEditorTop = 312;
// While Running the timer fires every 200 ms, so the daemon's progress is taken five times a
// second.
constexpr int kPollMilliseconds = 200;

// Colours are 0x00BBGGRR.
constexpr TColor kTitleGlow = 0xFECB4B;      // #4BCBFE, the accent
constexpr TColor kBodyColour = 0xCCCCCC;     // #CCCCCC
constexpr TColor kCaptionColour = 0x948779;  // #79879A, steel
constexpr TColor kStepColour = 0xFECB4B;
constexpr TColor kPercentColour = 0xFFD0B1;  // #B1D0FF
constexpr TColor kPercentGlow = 0xD99832;    // #3298D9
constexpr TColor kMessageColour = 0x3CB4FF;  // #FFB43C, the skin's warning amber
constexpr TColor kButtonText = 0xCCCCCC;
constexpr TColor kButtonHoveredText = 0xFECB4B;
constexpr TColor kButtonDisabledText = 0x484848;
constexpr TColor kButtonPressedText = 0xD99832;

// Makes a fixed-size label in the parent's widget tree; it ignores the mouse, so presses reach the
// panel, chip or surface beneath it. The height is passed as -pixels, which in the Windows font
// convention asks for a character height in pixels.
gs::WdgLabel* AddLabel(gs::GsWidget& parent, const TRect& box, int pixels, TColor colour,
                       bool bold = false, bool wrap = false) {
  auto* label = new gs::WdgLabel();
  label->SetParent(&parent);
  label->SetAutoSize(false);
  label->SetWordWrap(wrap);
  label->SetBounds(box.Left, box.Top, box.Width(), box.Height());
  label->IgnoreMouse = true;
  TFont& font = label->TextEffect().Font();
  font.SetName("Verdana");
  font.SetHeight(-pixels);
  font.SetColor(colour);
  // Only bold is ever set; without it the font keeps its default style.
  if (bold) font.SetStyle(TFontStyles{fsBold});
  return label;
}

// The action buttons of the fan control scene's skin.
gs::WdgButton* AddButton(gs::GsWidget& parent, const UnicodeString& caption, int left, int top) {
  gs::WdgButton* button = gs::CreateButton({u"button\\button01_n.png", u"button\\button01_d.png",
                                            u"button\\button01_o.png", u"button\\button01_un.png"});
  button->SetParent(&parent);
  button->SetLeft(left);
  button->SetTop(top);
  button->SetCaption(caption);
  auto& effects = button->TextEffect();
  TFont& font = effects.Raised().Font();
  font.SetName("Verdana");
  font.SetHeight(-13);
  font.SetColor(kButtonText);
  effects.Hovered().Font().SetColor(kButtonHoveredText);
  effects.Disabled().Font().SetColor(kButtonDisabledText);
  effects.Sunken().Font().SetColor(kButtonPressedText);
  // When pressed, the caption shifts one pixel right and down, in the pressed colour.
  effects.Sunken().SetOffsetX(1);
  effects.Sunken().SetOffsetY(1);
  return button;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 1. construction and opening

FanSetupFlow::FanSetupFlow(SceneHost& host, FanService& service, fansetup::FanDaemon& daemon)
    : host_(host), service_(service), daemon_(daemon) {}

FanSetupFlow::~FanSetupFlow() {
  // The widgets belong to the host's tree; the timer goes first so it cannot fire into them.
  pollTimer_.reset();
}

// A std::exception from connecting or from asking who answers leaves daemonAnswers false, so the
// flow opens just as for a service that is not the daemon.
void FanSetupFlow::Open() {
  bool daemonAnswers = false;
  try {
    service_.Connect();
    daemonAnswers = service_.AnsweredByDaemon();
  } catch (const std::exception&) {
    // No fan service at all: the flow says the daemon is needed.
  }
  OpenFor(daemonAnswers);
}

// Build runs only on the first opening; later openings reuse the hidden widgets. Resetting
// stageShown_ makes ShowStage treat the current stage as newly entered, so that stage's own
// message is set again.
void FanSetupFlow::OpenFor(bool serviceIsDaemon) {
  if (!built_) Build();
  session_->Open(serviceIsDaemon);
  stageShown_.reset();
  open_ = true;
  // Each opening starts with no selected output and the list scrolled to its top.
  selected_ = -1;
  firstRow_ = 0;
  SetMessage(u"");
  surface_->SetVisible(true);
  // The surface goes above the scene's widgets, then the host's shadow, if it has one, goes above
  // the surface.
  surface_->BringToFront();
  if (gs::WdgImage* shadow = host_.Shadow()) shadow->BringToFront();
  ShowStage();
}

// The open_ guard means a second Close does nothing, so OnClosed runs once per opening. The timer
// stops here, and Poll also returns early while closed; the drop-down is closed so it does not
// stay over the scene.
void FanSetupFlow::Close() {
  if (!open_) return;
  open_ = false;
  pollTimer_->SetEnabled(false);
  headerList_->CloseDropDown();
  surface_->SetVisible(false);
  if (OnClosed) OnClosed();
}

// ---------------------------------------------------------------------------------------------
// 2. building the widgets

void FanSetupFlow::Build() {
  // Set first, so Build is never run twice even though its steps reach back into the flow.
  built_ = true;
  // The pictures are loaded before the markers, rows and progress bar that take them.
  pictures_.Load();
  // With no model name the generic header set is used; otherwise the headers are read from
  // ModelStore.xml in the program folder for the board's product name.
  const UnicodeString modelName = host_.GetModelName();
  // Boards the model store lists name their headers there; any other board is the generic one.
  std::vector<BoardHeader> headers =
      modelName.empty() ? GenericBoardHeaders()
                        : ReadBoardHeaders(platform::ProgramFolderWide() + u"ModelStore.xml",
                                           host_.BoardProductName());
  // The session must exist before BuildBoard and BuildEditor, which both read its Headers().
  session_ = std::make_unique<FanSetupSession>(daemon_, std::move(headers));

  surface_ = new WdgBackdrop(host_.Background());
  surface_->SetParent(&host_.Background());
  surface_->SetBounds(kSurface.Left, kSurface.Top, kSurface.Width(), kSurface.Height());
  // Its bare parts drag the window, as the window's background does.
  surface_->OnMouseDown = [this](gs::GsWidget*, TMouseButton button, TShiftState, int, int) {
    if (button == mbLeft) host_.Window().BeginWindowDrag();
  };
  surface_->OnWheel = [this](int notches) {
    ScrollRows(notches);
    return true;
  };
  // BuildPanel must precede BuildEditor and BuildRows' users: the editor's widgets are children of
  // panel_.
  BuildBoard();
  BuildPanel();
  BuildEditor();
  BuildButtons();

  // The drag chip is a child of the surface, hidden until a press on a row moves past the drag
  // distance.
  dragChip_ = new gs::WdgImage();
  gs::LoadImageAhead(gs::ResourceFolder() + u"fan_setup\\drag_chip.png", dragChip_->Picture());
  dragChip_->SetParent(surface_);
  dragChip_->IgnoreMouse = true;
  dragChip_->SetVisible(false);
  // The name sits right of a 30-pixel left edge with an 8-pixel right margin: its width is the
  // chip's width minus 38, so it ends at width minus 8.
  dragName_ = AddLabel(*dragChip_, Bounds(30, 0, dragChip_->Width() - 38, dragChip_->Height()), 11,
                       clWhite, true);
  dragName_->SetLayout(tlCenter);

  // The timer is made disabled; ShowStage enables it only in Running, and the destructor frees it
  // before anything else.
  pollTimer_ = std::make_unique<TTimer>();
  pollTimer_->SetEnabled(false);
  pollTimer_->SetInterval(kPollMilliseconds);
  pollTimer_->OnTimer = [this](TObject*) { Poll(); };
}

void FanSetupFlow::BuildBoard() {
  // The title spans 496 pixels from the frame's left edge, over the board.
  title_ = AddLabel(*surface_, Bounds(kBoardFrame.X, 4, 496, 30), 15, clWhite, true);
  title_->SetAlignment(taCenter);
  title_->SetLayout(tlCenter);
  title_->TextEffect().SetColor(kTitleGlow);
  title_->TextEffect().SetRadius(2);
  title_->SetCaption(TranslatedText("FanSetupTitle"));

  auto* frame = new gs::WdgImage();
  gs::LoadImageAhead(gs::ResourceFolder() + u"fan_setup\\board_frame.png", frame->Picture());
  frame->SetParent(surface_);
  frame->SetLeft(kBoardFrame.X);
  frame->SetTop(kBoardFrame.Y);

  board_ = new gs::WdgImage();
  const UnicodeString modelName = host_.GetModelName();
  LoadSkinPictureOr(u"model\\" + modelName + u"\\l002.png", u"level_pic\\l002.png",
                    board_->Picture());
  board_->SetParent(frame);
  board_->SetLeft(kBoardInFrame.X);
  board_->SetTop(kBoardInFrame.Y);

  const std::vector<BoardHeader>& headers = session_->Headers();
  for (std::size_t i = 0; i < headers.size(); ++i) {
    // A header right below this one would sit under its plate.
    const bool crowdedBelow =
        std::any_of(headers.begin(), headers.end(), [&](const BoardHeader& h) {
          const int dx = h.centre.X - headers[i].centre.X;
          const int dy = h.centre.Y - headers[i].centre.Y;
          return dy > 0 && dy < 60 && dx > -60 && dx < 60;
        });
    auto* marker = new WdgHeaderMarker(
        pictures_, *board_, static_cast<int>(i), headers[i].centre,
        core::Utf8ToUtf16(headers[i].name),
        crowdedBelow ? WdgHeaderMarker::PlateSide::Above : WdgHeaderMarker::PlateSide::Below);
    // The header's name is copied into the handler; PlaceSelectedOn does nothing outside Results
    // or with no output selected.
    marker->OnClick = [this, name = headers[i].name](gs::GsWidget*) { PlaceSelectedOn(name); };
    markers_.push_back(marker);
  }
}

// The body text and the run's labels share the panel's upper part; ShowStage shows the body only
// in Unavailable and Ready and the run's labels only in Running.
void FanSetupFlow::BuildPanel() {
  panel_ = new gs::WdgImage();
  gs::LoadImageAhead(gs::ResourceFolder() + u"fan_setup\\panel.png", panel_->Picture());
  panel_->SetParent(surface_);
  panel_->SetLeft(kPanel.X);
  panel_->SetTop(kPanel.Y);

  panelTitle_ = AddLabel(*panel_, Bounds(40, 8, 236, 28), 14, clWhite, true);
  panelTitle_->SetLayout(tlCenter);
  body_ = AddLabel(*panel_, Bounds(kTextLeft, 58, kTextWidth, 370), 11, kBodyColour, false, true);

  runName_ = AddLabel(*panel_, Bounds(kTextLeft, 56, kTextWidth, 20), 13, clWhite, true);
  runStep_ = AddLabel(*panel_, Bounds(kTextLeft, 78, kTextWidth, 18), 11, kStepColour);
  runPercent_ = AddLabel(*panel_, Bounds(kTextLeft, 98, kTextWidth, 30), 20, kPercentColour, true);
  runPercent_->TextEffect().SetColor(kPercentGlow);
  runPercent_->TextEffect().SetRadius(3);
  progress_ = new WdgProgressBar(pictures_);
  progress_->SetParent(panel_);
  progress_->SetLeft(20);
  progress_->SetTop(134);
  BuildRows();

  // The message sits at the panel's foot, at 444, below the editor's buttons at 410.
  message_ =
      AddLabel(*panel_, Bounds(kTextLeft, 444, kTextWidth, 28), 10, kMessageColour, false, true);
}

// There are seven rows however many outputs there are; ShowOutputs gives row i the output
// firstRow_ + i.
void FanSetupFlow::BuildRows() {
  // One row per output the daemon may list; more than the list shows at once scroll.
  for (int i = 0; i < kVisibleRows; ++i) {
    auto* row = new WdgSetupRow(pictures_, i);
    row->SetParent(panel_);
    // Each handler captures its own row, so the drag code knows which row was pressed; presses and
    // releases pass only for the left button, moves always pass and RowMoved filters them.
    row->OnMouseDown = [this, row](gs::GsWidget*, TMouseButton button, TShiftState, int x, int y) {
      if (button == mbLeft) RowPressed(*row, x, y);
    };
    row->OnMouseMove = [this, row](gs::GsWidget*, TShiftState, int x, int y) {
      RowMoved(*row, x, y);
    };
    row->OnMouseUp = [this, row](gs::GsWidget*, TMouseButton button, TShiftState, int x, int y) {
      if (button == mbLeft) RowReleased(*row, x, y);
    };
    rows_.push_back(row);
  }
}

// Item 0 is off the board and item k is header k - 1; OnChange and ShowEditor both rely on this
// offset of one.
void FanSetupFlow::BuildEditor() {
  // The header list first: its drop-down needs the room below it.
  headerCaption_ = AddLabel(*panel_, Bounds(kTextLeft, kEditorTop + 4, 62, 16), 10, kCaptionColour);
  headerCaption_->SetCaption(TranslatedText("FanSetupHeader"));
  headerList_ = new gs::WdgComboBox();
  headerList_->SetParent(panel_);
  headerList_->SetLeft(kTextLeft + 62);
  headerList_->SetTop(kEditorTop);
  headerList_->Items().Add(TranslatedText("FanSetupOffBoard"));
  for (const BoardHeader& header : session_->Headers())
    headerList_->Items().Add(core::Utf8ToUtf16(header.name));
  headerList_->OnChange = [this](gs::GsWidget*) {
    const int item = headerList_->ItemIndex();
    const std::vector<BoardHeader>& headers = session_->Headers();
    // Nothing happens with no output selected or no item chosen.
    if (selected_ < 0 || item < 0) return;
    // Item 0 gives an empty header name, which places the output off the board.
    const std::string header =
        item == 0 ? std::string() : headers.at(static_cast<std::size_t>(item - 1)).name;
    // Choosing the header the output is already on changes nothing.
    if (session_->Outputs().at(static_cast<std::size_t>(selected_)).header == header) return;
    PlaceSelectedOn(header);
  };

  const int roleTop = kEditorTop + 32;
  roleCaption_ = AddLabel(*panel_, Bounds(kTextLeft, roleTop, kTextWidth, 16), 10, kCaptionColour);
  roleCaption_->SetCaption(TranslatedText("FanSetupRole"));
  static const std::pair<const char*, fansetup::FanPurpose> kRoles[] = {
      {"RoleCpu", fansetup::FanPurpose::Cpu},
      {"RoleChassis", fansetup::FanPurpose::Chassis},
      {"RolePump", fansetup::FanPurpose::Pump},
      {"RoleOther", fansetup::FanPurpose::Other}};
  for (std::size_t i = 0; i < std::size(kRoles); ++i) {
    // Two columns 126 pixels apart and rows 22 apart: Cpu at (18, 362), Chassis at (144, 362),
    // Pump at (18, 384), Other at (144, 384).
    const int left = kTextLeft + static_cast<int>(i % 2) * 126;
    const int top = roleTop + 18 + static_cast<int>(i / 2) * 22;
    gs::WdgRadioButton* button =
        gs::CreateRadioButton({u"radio_button\\radio_n.png", u"radio_button\\radio_o.png",
                               u"radio_button\\radio_d.png", u"radio_button\\radio_d_o.png"},
                              0);
    button->SetParent(panel_);
    button->SetLeft(left);
    button->SetTop(top);
    // The Tag holds the purpose as an int; ShowEditor checks the button whose Tag equals the
    // selected output's purpose.
    button->Tag = static_cast<int>(kRoles[i].second);
    button->OnClick = [this, purpose = kRoles[i].second](gs::GsWidget*) { ChoosePurpose(purpose); };
    roleButtons_.push_back(button);
    // Each role's label sits 24 pixels right of its radio button.
    gs::WdgLabel* label = AddLabel(*panel_, Bounds(left + 24, top, 96, 18), 11, clWhite);
    label->SetLayout(tlCenter);
    label->SetCaption(TranslatedText(kRoles[i].first));
    roleLabels_.push_back(label);
  }

  const int buttonTop = roleTop + 66;
  renameButton_ = AddButton(*panel_, TranslatedText("Rename"), kTextLeft, buttonTop);
  renameButton_->OnClick = [this](gs::GsWidget*) { RenameSelected(); };
  identifyButton_ = AddButton(*panel_, TranslatedText("Identify"), kTextLeft + 98, buttonTop);
  identifyButton_->OnClick = [this](gs::GsWidget*) { IdentifySelected(); };
}

void FanSetupFlow::BuildButtons() {
  // Start and Again both run Start; Again stands left of Save in the Results row.
  startButton_ = AddButton(*surface_, TranslatedText("FanSetupStart"), kStartLeft, kButtonTop);
  startButton_->OnClick = [this](gs::GsWidget*) { Start(); };
  saveButton_ = AddButton(*surface_, TranslatedText("Save"), kStartLeft, kButtonTop);
  saveButton_->OnClick = [this](gs::GsWidget*) { Save(); };
  againButton_ = AddButton(*surface_, TranslatedText("FanSetupAgain"), kAgainLeft, kButtonTop);
  againButton_->OnClick = [this](gs::GsWidget*) { Start(); };
  cancelButton_ = AddButton(*surface_, TranslatedText("Cancel"), kStartLeft, kButtonTop);
  cancelButton_->OnClick = [this](gs::GsWidget*) { Cancel(); };
  closeButton_ = AddButton(*surface_, TranslatedText("Close"), kCloseLeft, kButtonTop);
  closeButton_->OnClick = [this](gs::GsWidget*) { Close(); };
}

// ---------------------------------------------------------------------------------------------
// 3. showing each stage

void FanSetupFlow::ShowStage() {
  const Stage stage = session_->CurrentStage();
  // A stage's own message comes when it is entered; later messages (a refusal) stay.
  const bool entered = stageShown_ != stage;
  stageShown_ = stage;
  const bool running = stage == Stage::Running;
  const bool results = stage == Stage::Results;
  pollTimer_->SetEnabled(running);

  switch (stage) {
    case Stage::Unavailable:
      panelTitle_->SetCaption(TranslatedText("FanSetupTitle"));
      // Refused and None show the session's own reason text.
      switch (session_->WhyUnavailable()) {
        case FanSetupSession::Unavailability::NoDaemonService:
          body_->SetCaption(ParagraphText("FanSetupNeedsService"));
          break;
        case FanSetupSession::Unavailability::NotRunning:
          body_->SetCaption(TranslatedText("FanServiceNotRunning"));
          break;
        case FanSetupSession::Unavailability::Refused:
        case FanSetupSession::Unavailability::None:
          body_->SetCaption(core::Utf8ToUtf16(session_->Why()));
          break;
      }
      break;
    case Stage::Ready:
      panelTitle_->SetCaption(TranslatedText("FanSetupTitle"));
      // Entering Ready clears any message left from before.
      if (entered) SetMessage(u"");
      body_->SetCaption(ParagraphText("FanSetupIntro"));
      break;
    case Stage::Running:
      panelTitle_->SetCaption(TranslatedText("FanSetupRunningTitle"));
      if (entered) SetMessage(TranslatedText("FanSetupRunningNote"));
      break;
    case Stage::Results:
      panelTitle_->SetCaption(TranslatedText("FanSetupResultsTitle"));
      break;
  }
  body_->SetVisible(stage == Stage::Unavailable || stage == Stage::Ready);
  for (gs::GsWidget* widget :
       std::initializer_list<gs::GsWidget*>{runName_, runStep_, runPercent_, progress_})
    widget->SetVisible(running);
  startButton_->SetVisible(stage == Stage::Ready);
  cancelButton_->SetVisible(running);
  saveButton_->SetVisible(results);
  againButton_->SetVisible(results);
  // Close is hidden only while a run is going; Cancel is the way out then.
  closeButton_->SetVisible(!running);
  // Entering Results with nothing selected selects the first output, so the editor has a fan to
  // show.
  if (results && selected_ < 0 && !session_->Outputs().empty()) selected_ = 0;
  if (results && entered) {
    // An empty reason means the run finished; otherwise the message names why it stopped.
    SetMessage(session_->Why().empty() ? TranslatedText("FanSetupDragHint")
                                       : FormattedText("FanSetupStopped", {session_->Why()}));
  }
  // ShowOutputs runs in every stage and also refreshes the markers and the editor; the run's
  // read-outs follow only while running.
  ShowOutputs();
  if (running) ShowRunning();
}

void FanSetupFlow::ShowRunning() {
  const std::optional<std::size_t> testing = session_->Testing();
  // Between tested outputs no output is under test and the name is blank.
  runName_->SetCaption(testing ? core::Utf8ToUtf16(session_->Outputs()[*testing].name)
                               : UnicodeString());
  runStep_->SetCaption(core::Utf8ToUtf16(session_->Step()));
  // A percent of 40 shows as "40 %".
  runPercent_->SetCaption(core::Utf8ToUtf16(std::to_string(session_->Percent()) + " %"));
  progress_->SetPercent(session_->Percent());
}

// The visible rows are filled even when hidden, but are shown only in Running and Results.
void FanSetupFlow::ShowOutputs() {
  const Stage stage = session_->CurrentStage();
  const bool listed = stage == Stage::Running || stage == Stage::Results;
  const std::vector<FanSetupSession::Output>& outputs = session_->Outputs();
  const std::vector<HeaderPlace> places = session_->Places();
  const int count = static_cast<int>(outputs.size());
  // Keeps the scroll in range when the output count changed: 10 outputs allow firstRow_ 0 to 3;
  // with 5 outputs max(0, -2) gives 0.
  firstRow_ = std::clamp(firstRow_, 0, std::max(0, count - kVisibleRows));
  PlaceRows(stage == Stage::Running ? kRowsTopRunning : kRowsTopResults);
  for (int i = 0; i < kVisibleRows; ++i) {
    WdgSetupRow& row = *rows_[static_cast<std::size_t>(i)];
    const int output = firstRow_ + i;
    row.SetVisible(listed && output < count);
    if (output >= count) continue;
    const auto index = static_cast<std::size_t>(output);
    const FanSetupSession::Output& shown = outputs[index];
    row.SetOutput(output);
    row.SetName(core::Utf8ToUtf16(shown.name));
    // The flag passed is true for every finding except a fan.
    row.SetFound(FoundText(index),
                 FindingsOf(shown.setup, shown.calibration).kind != SetupFindings::Kind::Fan);
    const HeaderPlace& place = places[index];
    // An output not on the picture shows a dash; byUser marks a place the user chose.
    row.SetHeader(place.header ? core::Utf8ToUtf16(session_->Headers()[*place.header].name)
                               : UnicodeString(u"–"),
                  place.byUser);
    // While running, a waiting or testing row replaces its finding with the wait text or the
    // current step; a tested row keeps what FoundText says.
    if (stage == Stage::Running) {
      // While it runs, a row says where its output is in the run; a tested one, what was found.
      switch (shown.progress) {
        case FanSetupSession::Progress::Waiting:
          row.SetMark(WdgSetupRow::Mark::Waiting);
          row.SetFound(TranslatedText("FanSetupWaiting"), true);
          break;
        case FanSetupSession::Progress::Testing:
          row.SetMark(WdgSetupRow::Mark::Testing);
          row.SetFound(core::Utf8ToUtf16(session_->Step()), false);
          break;
        case FanSetupSession::Progress::Tested:
          row.SetMark(WdgSetupRow::Mark::Done);
          break;
      }
    } else {
      row.SetMark(WdgSetupRow::Mark::None);
    }
    // The selection is highlighted only in Results.
    row.SetSelected(stage == Stage::Results && output == selected_);
  }
  ShowMarkers();
  ShowEditor();
}

void FanSetupFlow::PlaceRows(int top) {
  for (int i = 0; i < kVisibleRows; ++i) {
    WdgSetupRow& row = *rows_[static_cast<std::size_t>(i)];
    row.SetLeft(kRowsLeft);
    row.SetTop(top + i * kRowPitch);
  }
}

// Each marker asks the session which output, if any, sits on its header.
void FanSetupFlow::ShowMarkers() {
  const std::vector<FanSetupSession::Output>& outputs = session_->Outputs();
  const std::vector<BoardHeader>& headers = session_->Headers();
  const std::optional<std::size_t> testing = session_->Testing();
  const bool running = session_->CurrentStage() == Stage::Running;
  for (WdgHeaderMarker* marker : markers_) {
    const auto header = static_cast<std::size_t>(marker->Index());
    const std::optional<std::size_t> on = session_->OutputOn(header);
    if (!on) {
      marker->SetLook(WdgHeaderMarker::Look::Quiet);
      // A free header shows just its own name.
      marker->SetNote(core::Utf8ToUtf16(headers[header].name));
      continue;
    }
    const FanSetupSession::Output& output = outputs[*on];
    // Both optionals must hold the same output index; an empty testing never matches.
    if (running && testing == on) {
      marker->SetLook(WdgHeaderMarker::Look::Testing);
    } else if (output.NotConnected()) {
      marker->SetLook(WdgHeaderMarker::Look::NoFan);
    } else {
      marker->SetLook(WdgHeaderMarker::Look::Placed);
    }
    marker->SetNote(output.NotConnected() ? TranslatedText("FanSetupNoFan")
                                          : core::Utf8ToUtf16(output.name));
  }
}

// The editor counts as chosen only in Results with selected_ inside the output list.
void FanSetupFlow::ShowEditor() {
  const bool results = session_->CurrentStage() == Stage::Results;
  const bool chosen =
      results && selected_ >= 0 && selected_ < static_cast<int>(session_->Outputs().size());
  for (gs::GsWidget* widget : std::initializer_list<gs::GsWidget*>{
           roleCaption_, headerCaption_, headerList_, renameButton_, identifyButton_})
    widget->SetVisible(results);
  for (gs::WdgRadioButton* button : roleButtons_) button->SetVisible(results);
  for (gs::WdgLabel* label : roleLabels_) label->SetVisible(results);
  // The message shows whenever it has text, in any stage.
  message_->SetVisible(!message_->Caption().empty());
  if (!results) return;
  headerList_->SetEnabled(chosen);
  renameButton_->SetEnabled(chosen);
  identifyButton_->SetEnabled(chosen);
  for (gs::WdgRadioButton* button : roleButtons_) button->SetEnabled(chosen);
  // Save is enabled only when the session has unsaved changes.
  saveButton_->SetEnabled(session_->HasChanges());
  if (!chosen) return;
  const FanSetupSession::Output& output = session_->Outputs()[static_cast<std::size_t>(selected_)];
  for (gs::WdgRadioButton* button : roleButtons_)
    button->SetChecked(button->Tag == static_cast<int>(output.purpose));
  // Item 0 means off the board; header index 2 becomes item 3.
  int item = 0;
  if (const std::optional<std::size_t> place =
          session_->Places()[static_cast<std::size_t>(selected_)].header)
    item = static_cast<int>(*place) + 1;
  if (headerList_->ItemIndex() != item) {
    // Showing the place is not choosing one.
    const auto change = std::move(headerList_->OnChange);
    headerList_->SetItemIndex(item);
    headerList_->OnChange = change;
  }
}

// The finding's kind picks the text; for a fan, several tachometers come first, then a range with
// no stop when lowestRpm > 0 and stopPercent is 0 (600 and 1800 give the range 600 to 1800), then
// a range with its stop percent, then a top speed only, then the plain found text.
UnicodeString FanSetupFlow::FoundText(std::size_t output) const {
  const FanSetupSession::Output& shown = session_->Outputs()[output];
  const SetupFindings found = FindingsOf(shown.setup, shown.calibration);
  switch (found.kind) {
    case SetupFindings::Kind::NotTested:
      return TranslatedText("FanSetupNotTested");
    case SetupFindings::Kind::NoFan:
      return TranslatedText("FanSetupNoFan");
    case SetupFindings::Kind::Fan:
      break;
  }
  // Several tachometers on one output is worth saying before anything else.
  if (found.fanCount > 1)
    return FormattedText("FanSetupFansFound", {std::to_string(found.fanCount)});
  // A pump turns at its lowest duty too.
  if (found.lowestRpm > 0 && found.stopPercent == 0)
    return FormattedText("FanSetupRpmRangeNoStop",
                         {std::to_string(found.lowestRpm), std::to_string(found.highestRpm)});
  if (found.lowestRpm > 0)
    return FormattedText("FanSetupRpmRange",
                         {std::to_string(found.lowestRpm), std::to_string(found.highestRpm),
                          std::to_string(found.stopPercent)});
  if (found.highestRpm > 0)
    return FormattedText("FanSetupTopSpeed",
                         {std::to_string(found.highestRpm), std::to_string(found.stopPercent)});
  return TranslatedText("FanSetupFanFound");
}

// Caption and visibility change together, so an empty message takes no room.
void FanSetupFlow::SetMessage(const UnicodeString& text) {
  message_->SetCaption(text);
  message_->SetVisible(!text.empty());
}
