/*
 * Places the sensor scene's fixed widgets on the host background and writes each pointer into the
 * scene's private fields, which it can reach as a friend. Build runs four steps in order: the
 * level buttons, the corner picture (sent behind its siblings), the board picture and the hidden
 * hint. Whether a fourth button is made depends on the scene's hasOtcsLevel and hasThirdFanLevel
 * flags, so those must be set before Build runs. An empty model name selects the generic banner
 * with the board's own name written over it.
 */
#include "scenes/sensor/SensorSceneLayout.h"

#include <array>

#include "scenes/SceneHost.h"
#include "gui/graphics/Image.h"
#include "gui/util/Strings.h"
#include "gui/widgets/WdgImage.h"
#include "gui/widgets/WdgLabel.h"
#include "hw/BoardIdentification.h"
#include "gui/widgets/WdgRadioButton.h"
#include "gui/widgets/WidgetFactories.h"
#include "scenes/sensor/SensorHint.h"
#include "scenes/sensor/SensorScene.h"
#include "scenes/shared/SkinPicture.h"

namespace {

// All level buttons sit on this line and share radio group 0.
constexpr int kLevelButtonTop = 466;
constexpr int kLevelButtonGroup = 0;

struct LevelButtonLayout {
  const char16_t* picturePrefix;  // "level_pic\level1_button" gives _n, _o and _d
  int left;
};

constexpr std::array<LevelButtonLayout, 3> kFirstThreeButtons = {{
    {u"level_pic\\level1_button", 45},
    {u"level_pic\\level2_button", 122},
    {u"level_pic\\level3_button", 202},
}};
constexpr int kFourthButtonLeft = 282;

// Builds one level button whose pictures are named by adding _n, _o and _d to `prefix`.
// SelectLevel reads `tag` to choose the level, so the tag must equal the level's index.
gs::WdgRadioButton* NewLevelButton(const UnicodeString& prefix, int tag, int left,
                                   gs::GsWidget& parent) {
  // Unchecked, unchecked hovered, checked; a checked button keeps its look under the pointer.
  gs::WdgRadioButton* button = gs::CreateRadioButton(
      {prefix + u"_n.png", prefix + u"_o.png", prefix + u"_d.png", u""}, kLevelButtonGroup);
  button->SetParent(&parent);
  button->Tag = tag;
  button->SetLeft(left);
  button->SetTop(kLevelButtonTop);
  button->SetVisible(true);
  return button;
}

}  // namespace

SensorSceneLayout::SensorSceneLayout(SceneHost& host, SensorScene* scene, UnicodeString modelName)
    : host(host), scene(scene), modelName(std::move(modelName)) {}

void SensorSceneLayout::Build() {
  BuildLevelButtons();
  BuildCornerImage();
  BuildBoardImage();
  BuildHint();
}

void SensorSceneLayout::BuildLevelButtons() {
  gs::WdgImage& background = host.Background();
  // The first three buttons get tags 0, 1 and 2, which match kTemperatureLevel, kCoverLevel and
  // kChassisLevel.
  for (std::size_t i = 0; i < kFirstThreeButtons.size(); ++i) {
    scene->levelButtons[i] =
        NewLevelButton(kFirstThreeButtons[i].picturePrefix, static_cast<int>(i),
                       kFirstThreeButtons[i].left, background);
  }
  // The fan-overtime level has its own numbered button; the third-fan level a "control" one.
  const char16_t* fourth = scene->hasOtcsLevel       ? u"level_pic\\level4_button"
                           : scene->hasThirdFanLevel ? u"level_pic\\control"
                                                     : nullptr;
  // The OTCS button wins when both flags are set. With neither flag set, slot 3 stays null, and
  // LevelButton(3) then returns null.
  if (fourth != nullptr) {
    scene->levelButtons[SensorScene::kFourthLevel] =
        NewLevelButton(fourth, SensorScene::kFourthLevel, kFourthButtonLeft, background);
  }
}

void SensorSceneLayout::BuildCornerImage() {
  gs::WdgImage& background = host.Background();
  auto* corner = new gs::WdgImage();
  corner->SetParent(&background);
  gs::LoadImageAhead(gs::ResourceFolder() + u"from_001.png", corner->Picture());
  corner->SetAutoSize(true);
  corner->SetTop(41);
  // Right-aligned 40 pixels in from the background's edge, using the picture loaded just above;
  // for example, an 800-wide background and a 200-wide picture give a left of 560.
  corner->SetLeft(background.Width() - corner->Picture().Width() - 40);
  corner->SendToBack();
  scene->cornerImage = corner;
}

void SensorSceneLayout::BuildBoardImage() {
  auto* board = new gs::WdgImage();
  // Boards missing from the model store get the generic banner with their own name on it;
  // listed boards without a picture of their own show the VKD.
  if (modelName.empty())
    gs::LoadImage(gs::ResourceFolder() + u"model_name\\model_generic.png", board->Picture());
  else
    LoadSkinPictureOr(u"model\\" + modelName + u"\\model.png", u"model_name\\model_vkd.png",
                      board->Picture());
  board->SetParent(&host.Background());
  board->IgnoreMouse = true;
  board->SetTop(44);
  // Uses the width of the picture loaded above; for example, a 296-wide picture gives (496 - 296)
  // / 2 + 20 = 120.
  board->SetLeft(BoardPictureLeft(board->Picture().Width()));
  board->SetAutoSize(true);
  scene->boardImage = board;
  // Only the generic banner gets a name label, and that label becomes a child of the board
  // picture.
  if (modelName.empty()) BuildBoardName(*board);
}

void SensorSceneLayout::BuildBoardName(gs::WdgImage& banner) {
  // The name falls back from BoardDisplayName to the host's product name and then to a fixed text,
  // so the caption is never empty.
  const std::string dmiName = BoardDisplayName();
  UnicodeString name = dmiName.empty() ? host.BoardProductName() : gs::ToWide(dmiName);
  if (name.empty()) name = u"Unknown board";
  auto* label = new gs::WdgLabel();
  label->SetParent(&banner);
  label->SetAutoSize(false);
  // The label covers the banner except its bottom 4 pixels and centres the name both across and
  // down.
  label->SetBounds(0, 0, banner.Picture().Width(), banner.Picture().Height() - 4);
  label->SetAlignment(taCenter);
  label->SetLayout(tlCenter);
  label->IgnoreMouse = true;
  TFont& font = label->TextEffect().Font();
  font.SetName("Verdana");
  font.SetHeight(-13);
  font.SetStyle(TFontStyles{fsBold});
  font.SetColor(clWhite);
  label->SetCaption(name);
  scene->boardNameLabel_ = label;
}

void SensorSceneLayout::BuildHint() {
  auto* hint = new SensorHint(SensorHint::kTemperature);
  hint->SetParent(&host.Background());
  // Starts hidden on the background, created with the temperature kind.
  hint->SetVisible(false);
  scene->hint = hint;
}
