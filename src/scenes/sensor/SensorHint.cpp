/*
 * Builds the hot-spot hint bubble. The constructor loads the bubble, its light overlay and both
 * icons from the popup_small2 resource folder and lays out the text label. The hot-spot then calls
 * SetText and ShowAt, and Paint draws the bubble beneath the children.
 */
#include "scenes/sensor/SensorHint.h"

#include "gui/graphics/Image.h"
#include "gui/widgets/WdgImage.h"
#include "gui/widgets/WdgLabel.h"

namespace {

gs::WdgImage* AddPicture(gs::GsWidget* parent, int left, int top) {
  auto* image = new gs::WdgImage();
  image->IgnoreMouse = true;
  image->SetAutoSize(true);
  image->SetParent(parent);
  image->SetLeft(left);
  image->SetTop(top);
  return image;
}

}  // namespace

SensorHint::SensorHint(int kind) {
  const UnicodeString folder = gs::ResourceFolder() + u"popup_small2\\";
  gs::LoadImage(folder + u"popup_small_bg02.png", bubble);

  light = AddPicture(this, 0, 0);
  gs::LoadImage(folder + u"popup_small_bg02_light.png", light->Picture());

  // Both icons are loaded, but the kind assigns only one of them, once, here.
  gs::LoadImage(folder + u"temp_small_icon.png", icons[kTemperature]);
  gs::LoadImage(folder + u"fan_small_icon.png", icons[kFan]);
  icon = AddPicture(this, 6, 16);
  icon->Picture().Assign(icons[kind == kFan ? kFan : kTemperature]);

  textLabel = new gs::WdgLabel();
  textLabel->SetParent(this);
  textLabel->SetAutoSize(false);
  textLabel->SetBounds(30, 0, 100, 60);
  textLabel->SetWordWrap(true);
  textLabel->SetLayout(tlCenter);
  TFont& font = textLabel->TextEffect().Font();
  font.SetName("Arial");
  font.SetHeight(-13);
  font.SetColor(clWhite);

  // The size comes from the bubble bitmap loaded above, so this line must follow that LoadImage;
  // the position is kept as it is.
  SetBounds(Left(), Top(), bubble.Width(), bubble.Height());
  SetVisible(false);  // a hot-spot shows it
}

void SensorHint::SetText(const UnicodeString& text) { textLabel->SetCaption(text); }

void SensorHint::ShowAt(int x, int y) {
  SetLeft(x + 20);
  // Only the top is clamped at 0: y = -25 gives top 0, and y = 40 gives top 50.
  SetTop(y + 10 < 0 ? 0 : y + 10);
  SetVisible(true);
  BringToFront();
  Invalidate();  // a hint shown again has moved; moving alone asks for no repaint
}

void SensorHint::Paint(TBitmap& target, const TRect& area) { DrawGraphic(target, area, bubble); }
