#include "app/Director.h"

#include <exception>

#include "app/MainForm.h"
#include "app/RefreshSensorThread.h"
#include "core/support/Cp437.h"
#include "gui/graphics/Compositing.h"
#include "gui/graphics/Image.h"
#include "gui/scroll/MouseWheel.h"
#include "gui/util/LayeredWindow.h"
#include "gui/util/WidgetInput.h"
#include "gui/widgets/WidgetFactories.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgImage.h"
#include "gui/widgets/WdgLabel.h"
#include "platform/Application.h"
#include "platform/ClippedSurface.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/Screen.h"
#include "platform/TCanvas.h"
#include "scenes/Scene.h"
#include "scenes/fancontrol/FanControlScene.h"
#include "scenes/sensor/SensorScene.h"
#include "scenes/shared/FanService.h"
#include "scenes/shared/fansetup/FanSetupFlow.h"
#include "system/fansetup/FanDaemonBusClient.h"
#include "system/XMLParse.h"

namespace {

const UnicodeString kDefaultVersion = u"1.00.00";

UnicodeString ProgramFile(const char16_t* name) { return platform::ProgramFolderWide() + name; }

}  // namespace

Director::Director(TMainForm& form) : mainForm(form) {
  ReadModelName();
  BuildChrome();
  PlaceWindow();
  BuildScenes();
  ConnectEvents();
  refreshThread = std::make_unique<TRefreshSensorThread>(this);
  refreshThread->Start();
  // The shadow overlay lies over the chrome and both scenes; the pointer passes through it.
  shadow->BringToFront();
}

Director::~Director() {
  gs::RegisterWidgetInputSwitch(nullptr);
  refreshThread.reset();
  // Scenes and the fan setup hold plain pointers into the widget tree: they go first, then the
  // tree.
  fanSetup_.reset();
  currentScene = nullptr;
  sensorScene_ = nullptr;
  fanControlScene_ = nullptr;
  scenes.clear();
  background.reset();
}

void Director::ReadModelName() {
  try {
    XMLParse store;
    store.Open(ProgramFile(u"ModelStore.xml"), u"ModelStore");
    if (store.SelectModel({u"Model"}, BoardProductName())) modelName = store.GetValue(u"ModelName");
  } catch (const std::exception& error) {
    // A broken model store must not keep the window from opening: say what is wrong and go on
    // without board data, as when the board has no entry.
    Application->ShowException(error);
  }
}

void Director::BuildChrome() {
  background = std::make_unique<gs::WdgImage>();
  gs::LoadImageAhead(gs::ResourceFolder() + u"big_bg001.png", background->Picture());
  background->SetAutoSize(true);
  background->SetHostForm(&mainForm);
  background->SetHostDamage(
      [this](const TRect& area, gs::DamageKind kind) { Damaged(area, kind); });

  versionLabel = new gs::WdgLabel();
  versionLabel->SetParent(background.get());
  TFont& font = versionLabel->TextEffect().Font();
  font.SetName("Verdana");
  font.SetHeight(-14);
  font.SetColor(clGray);
  font.SetStyle({fsBold});
  versionLabel->SetAutoSize(false);
  versionLabel->SetBounds(220, 12, 135, 25);
  const platform::TIniFile setup(ProgramFile(u"AppSetup.ini"));
  versionLabel->SetCaption(setup.ReadString(u"Setup", u"Version", kDefaultVersion));

  closeButton = gs::CreateButton({u"x\\close_n.png", u"x\\close_d.png", u"x\\close_o.png", u""});
  closeButton->SetParent(background.get());
  closeButton->SetLeft(823);
  closeButton->SetTop(11);
  closeButton->SetVisible(true);

  minimizeButton = gs::CreateButton({u"x\\small_n.png", u"x\\small_d.png", u"x\\small_o.png", u""});
  minimizeButton->SetParent(background.get());
  minimizeButton->SetLeft(795);
  minimizeButton->SetTop(11);
  minimizeButton->SetVisible(true);

  shadow = new gs::WdgImage();
  gs::LoadImageAhead(gs::ResourceFolder() + u"big_bg001_shadow.png", shadow->Picture());
  shadow->SetParent(background.get());
  shadow->IgnoreMouse = true;
  shadow->SetAutoSize(true);
}

void Director::PlaceWindow() {
  const int width = background->Width();
  const int height = background->Height();
  // Truncating divisions, as the window was always centred.
  mainForm.SetBounds((Screen->Width() - width) / 2, (Screen->Height() - height) / 2, width, height);
  layeredWindow = std::make_unique<gs::TPerPixelLayeredWindowMaker>();
  layeredWindow->SetUseConstantAlpha(true);
  layeredWindow->SetConstantAlpha(255);
  layeredWindow->SetPerPixelAlpha(true);
}

void Director::BuildScenes() {
  fanService_ = std::make_unique<FanService>();
  fanDaemon_ = std::make_unique<fansetup::FanDaemonBusClient>();
  auto sensors = std::make_unique<SensorScene>(*this, fanAssignments_, *fanService_, *fanDaemon_);
  sensorScene_ = sensors.get();
  scenes.push_back(std::move(sensors));
  auto fanControl =
      std::make_unique<FanControlScene>(*this, fanAssignments_, *fanService_, *fanDaemon_);
  fanControlScene_ = fanControl.get();
  scenes.push_back(std::move(fanControl));
  fanSetup_ = std::make_unique<FanSetupFlow>(*this, *fanService_, *fanDaemon_);
  fanSetup_->OnClosed = [this] {
    for (std::size_t index = 0; index < scenes.size(); ++index)
      if (scenes[index].get() == currentScene) SwitchScene(static_cast<int>(index));
  };
  currentScene = scenes[kSensorScene].get();
  currentScene->Show();
}

void Director::ConnectEvents() {
  gs::RegisterWidgetInputSwitch([this](bool value) { SetEnabled(value); });
  mainForm.OnPaint = [this](TObject*) { PaintFrame(); };
  mainForm.OnMouseMove = [this](TObject*, TShiftState shift, int x, int y) {
    if (enabled) background->MouseMove(shift, x, y);
  };
  mainForm.OnMouseUp = [this](TObject*, TMouseButton button, TShiftState shift, int x, int y) {
    if (enabled) background->MouseUp(button, shift, x, y);
  };
  mainForm.OnMouseDown = [this](TObject*, TMouseButton button, TShiftState shift, int x, int y) {
    OnFormMouseDown(button, shift, x, y);
  };
  mainForm.OnMouseWheel = [this](TObject*, TShiftState, int notches, int x, int y) {
    if (enabled) gs::DispatchMouseWheel(*background, notches, x, y);
  };
  mainForm.OnMouseLeave = [this](TObject*) {
    if (enabled) background->LeaveTree();
  };
  // A press on bare background drags the window, as a title bar would.
  background->OnMouseDown = [this](gs::GsWidget*, TMouseButton button, TShiftState, int, int) {
    if (button == mbLeft) mainForm.BeginWindowDrag();
  };
  closeButton->OnClick = [this](gs::GsWidget*) { mainForm.Close(); };
  minimizeButton->OnClick = [this](gs::GsWidget*) { mainForm.Minimize(); };
}

void Director::OnFormMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (!enabled) return;
  if (mouseDownHook) {
    bool handled = false;
    // Copy first: the hook may clear or replace itself.
    const MouseDownHook hook = mouseDownHook;
    hook(nullptr, button, shift, x, y, handled);
    if (handled) return;
  }
  background->MouseDown(button, shift, x, y);
}

void Director::PaintFrame() {
  const bool resized =
      frame.Width() != background->Width() || frame.Height() != background->Height();
  if (resized) {
    frame.SetPixelFormat(pf32bit);
    frame.SetSize(background->Width(), background->Height());
  }
  const TRect whole{0, 0, frame.Width(), frame.Height()};
  lastPainted_.clear();
  // A paint nobody in the tree asked for (the window shown, its content lost) paints it all.
  if (resized || damage_.IsWhole() || damage_.IsEmpty()) {
    gs::ClearArea(frame, whole);
    frame.Canvas().Brush().Color = clBlack;
    background->PaintTree(frame);
    lastPainted_.push_back(whole);
  } else {
    for (const TRect& area : damage_.Areas()) {
      const TRect part = platform::IntersectRect(area, whole);
      if (part.IsEmpty()) continue;
      gs::ClearArea(frame, part);
      frame.Canvas().Brush().Color = clBlack;
      background->PaintTreeWithin(frame, part);
      lastPainted_.push_back(part);
    }
  }
  damage_.Clear();
  ++paintCount_;
  layeredWindow->UpdateFrame(mainForm, frame, lastPainted_);
}

void Director::Damaged(const TRect& area, gs::DamageKind kind) {
  if (!tickUnderWay_) {
    damage_.AddWhole();
  } else {
    // A change nobody sees (under a hidden parent) needs no paint.
    if (area.IsEmpty()) return;
    damage_.Add(area);
  }
  // A move asks for no paint of its own: it shows with the next one, as it always did.
  if (kind == gs::DamageKind::Changed) mainForm.Invalidate();
}

void Director::SwitchScene(int index) {
  currentScene->Hide();
  currentScene = scenes.at(static_cast<std::size_t>(index)).get();
  currentScene->Show();
}

void Director::PresetFanControl(int fanGroup, int presetFanIndex) {
  fanControlScene_->ShowFan(fanGroup, presetFanIndex);
}

void Director::ShowFanControl(int fanGroup, int fanIndex) {
  PresetFanControl(fanGroup, fanIndex);
  SwitchScene(kFanControlScene);
}

void Director::RefreshFanName(int fanIndex) { sensorScene_->RefreshFanName(fanIndex); }

TForm& Director::Window() { return mainForm; }

void Director::OpenFanSetup() { fanSetup_->Open(); }

const char* Director::BoardModel() const { return mainForm.BoardModel(); }

UnicodeString Director::BoardProductName() const {
  // The board query library hands the name over in code page 437.
  return core::Cp437ToUtf16(mainForm.BoardModel());
}

void Director::Tick() {
  if (!enabled) return;
  if (skipTicks > 0) {
    --skipTicks;
    return;
  }
  // Only the widgets whose shown value or colour changed ask for a repaint, each of its own area.
  // The fan setup covers the scene and follows the daemon on its own timer.
  if (fanSetup_ && fanSetup_->IsOpen()) return;
  tickUnderWay_ = true;
  struct TickEnd {
    bool& underWay;
    ~TickEnd() { underWay = false; }
  } tickEnd{tickUnderWay_};
  currentScene->Refresh();
}
