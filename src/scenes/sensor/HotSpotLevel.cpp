/*
 * Shared machinery for the sensor scene's hot-spot levels: it builds the tab and its pictures,
 * wires hot-spots to the hint and the information panel, and slides that panel in and out. Derived
 * levels supply the read-out page, the panel contents and the hint text. A hot-spot's Tag is the
 * index passed to them. hookInstalled tracks whether this level's mouse-down hook is in the host.
 */
#include "scenes/sensor/HotSpotLevel.h"

#include "scenes/SceneHost.h"
#include "gui/graphics/Image.h"
#include "gui/widgets/WdgCustomControl.h"
#include "gui/widgets/WdgImage.h"
#include "scenes/sensor/SensorHint.h"
#include "scenes/sensor/SensorScene.h"
#include "scenes/shared/SkinPicture.h"
#include "scenes/sensor/WdgInfoPanel.h"
#include "scenes/sensor/WdgInformation.h"
#include "scenes/sensor/WdgTab.h"

namespace {

constexpr int kTabLeft = 22;
constexpr int kTabTop = 76;
// Pictures on the tab sit this far into its visible part.
constexpr int kPictureLeft = 23;
constexpr int kPictureTop = 12;
constexpr int kInformationTop = 1;

// Precondition: every wired hot-spot is a WdgCustomControl, since its Tag is read through that
// cast.
int HotSpotIndex(const gs::GsWidget* spot) {
  return static_cast<const gs::WdgCustomControl*>(spot)->Tag;
}

}  // namespace

HotSpotLevel::HotSpotLevel(SensorScene* scene, UnicodeString modelName)
    : Scene(scene->Host()), scene(scene), modelName(std::move(modelName)) {}

HotSpotLevel::~HotSpotLevel() {
  // Leaves no hook in the host that would call back into the destroyed level.
  if (hookInstalled) host.ClearMouseDownHook();
}

void HotSpotLevel::BuildTab(const UnicodeString& pictureOfThreeLevels,
                            const UnicodeString& pictureOfFourLevels) {
  tab = new WdgTab();
  gs::LoadImage(
      gs::ResourceFolder() + (scene->HasFourthLevel() ? pictureOfFourLevels : pictureOfThreeLevels),
      tab->Picture());
  tab->SetParent(&scene->Background());
  tab->SetLeft(kTabLeft);
  tab->SetTop(kTabTop);
}

gs::WdgImage* HotSpotLevel::AddTabPicture(const UnicodeString& picture) {
  return AddTabPicture(picture, picture);
}

gs::WdgImage* HotSpotLevel::AddTabPicture(const UnicodeString& picture,
                                          const UnicodeString& fallback) {
  auto* image = new gs::WdgImage();
  LoadSkinPictureOr(picture, fallback, image->Picture());
  image->SetParent(tab);
  // Tab pictures sit at the tab's width plus 23 across and 12 down.
  image->SetLeft(tab->Width() + kPictureLeft);
  image->SetTop(kPictureTop);
  image->SetAutoSize(true);
  return image;
}

void HotSpotLevel::AttachInformation(WdgInformation* panel) {
  information = panel;
  information->SetParent(tab);
  information->SetLeft(2 * tab->Width());
  information->SetTop(kInformationTop);
  information->OnClose = [this](gs::GsWidget*) { CloseInformation(); };
}

void HotSpotLevel::ShowHint(const gs::GsWidget& spot, const UnicodeString& text) {
  hint->SetText(text);
  // The spot's place on its picture, taken as a place on the window: the hint shows up and to
  // the left of the spot, clear of the pointer.
  hint->ShowAt(spot.Left(), spot.Top());
}

void HotSpotLevel::HideHint() { hint->Hide(); }

void HotSpotLevel::WireHotSpot(gs::GsWidget& spot) {
  spot.OnClick = [this](gs::GsWidget* sender) { OpenInformation(HotSpotIndex(sender)); };
  spot.OnMouseEnter = [this](gs::GsWidget* sender) {
    ShowHint(*sender, HintText(HotSpotIndex(sender)));
  };
  spot.OnMouseLeave = [this](gs::GsWidget*) { HideHint(); };
}

void HotSpotLevel::OpenInformation(int index) {
  HideHint();
  if (WdgInfoPanel* panel = scene->InfoPanel()) panel->SelectPage(ReadoutPage());
  FillInformation(index);
  // Resetting to the parked place makes each slide start from the same point, even after an
  // interrupted slide. With a tab width of 250 and a panel width of 200, the panel parks at 500
  // and slides to 299, so its right edge stops one pixel short of the park line.
  information->SetLeft(2 * tab->Width());
  SlideInformationTo(2 * tab->Width() - information->Width() - 1);
  hookInstalled = true;
  host.SetMouseDownHook([this](TObject*, TMouseButton, TShiftState, int x, int y, bool& handled) {
    // Presses inside the panel are left unhandled and reach their widgets.
    if (!IsOutsidePanel(x, y)) return;
    CloseInformation();
    handled = true;
  });
}

void HotSpotLevel::CloseInformation() {
  SlideInformationTo(2 * tab->Width());
  // Cleared before the slide out ends, so InformationOpen turns false as soon as closing starts.
  hookInstalled = false;
  host.ClearMouseDownHook();
}

void HotSpotLevel::SlideInformationTo(int left) {
  scene->Slide(*information, left, information->Top(), [this] { SlideEnded(); });
}
