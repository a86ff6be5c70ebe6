/*
 * Builds one sensor row from child widgets and keeps its colours in step. The constructor stacks a
 * hover highlight, which fixes the row's size, then the name label, the LED digits, three unit
 * pictures and the alert check box. SetValue and ShowNoReading pick a colour and show the matching
 * unit picture through ShowUnitIn. They then hand that same colour to the digits, so the digits
 * and the unit agree. The row's index lives in the alert box's Tag, where the alert click handler
 * reads it back.
 */
#include "scenes/sensor/WdgSensor.h"

#include "gui/graphics/Image.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgCheckBox.h"
#include "gui/widgets/WdgImage.h"
#include "gui/widgets/WdgLabel.h"
#include "gui/widgets/WidgetFactories.h"
#include "scenes/shared/FanAssignments.h"
#include "scenes/shared/LedDigit.h"
#include "scenes/shared/NumDigits.h"

namespace {

struct UnitPictures {
  std::array<const char16_t*, 3> names;  // normal, red, yellow
  int left;
};

// Any kind other than voltage or fan gets the temperature pictures, including a value outside the
// enum.
const UnitPictures& UnitPicturesOf(WdgSensor::Kind kind) {
  static const UnitPictures temperature{
      {u"number\\c.png", u"number\\red\\c.png", u"number\\yellow\\c.png"}, 200};
  static const UnitPictures voltage{
      {u"number\\v.png", u"number\\red\\v.png", u"number\\yellow\\v.png"}, 232};
  static const UnitPictures fan{
      {u"number\\rpm.png", u"number\\red\\rpm.png", u"number\\yellow\\rpm.png"}, 213};
  switch (kind) {
    case WdgSensor::kVoltage:
      return voltage;
    case WdgSensor::kFan:
      return fan;
    default:
      return temperature;
  }
}

}  // namespace

WdgSensor::WdgSensor(Kind kind, unsigned integerDigits, unsigned fractionDigits) : kind(kind) {
  highlight = gs::CreateHoverButton(u"sensor_mouse_over\\sensor_mouse_over_01.png", 0, 0);
  highlight->SetParent(this);
  SetBounds(Left(), Top(), highlight->Width(), highlight->Height());

  nameLabel = new gs::WdgLabel();
  nameLabel->SetParent(this);
  nameLabel->SetAutoSize(false);
  nameLabel->SetBounds(18, 8, 140, 35);
  TFont& font = nameLabel->TextEffect().Font();
  font.SetName("Arial");
  font.SetHeight(-12);
  font.SetColor(clWhite);
  nameLabel->SetLayout(tlTop);
  nameLabel->IgnoreMouse = true;

  digits = new NumDigits(integerDigits, fractionDigits);
  digits->SetParent(this);
  digits->IgnoreMouse = true;
  digits->SetLeft(140);
  digits->SetTop(5);

  const UnitPictures& units = UnitPicturesOf(kind);
  // The array position is the colour value that ShowUnitIn compares against. So the order of the
  // names (normal, red, yellow) decides which picture each colour shows, and only the normal one
  // starts visible.
  for (std::size_t colour = 0; colour < unitImages.size(); ++colour) {
    auto* image = new gs::WdgImage();
    image->SetParent(this);
    image->IgnoreMouse = true;
    gs::LoadImage(gs::ResourceFolder() + units.names[colour], image->Picture());
    image->SetLeft(units.left);
    image->SetTop(5);
    image->SetVisible(colour == kLedNormal);
    unitImages[colour] = image;
  }

  alertBox = gs::CreateCheckBox(
      {u"alert\\alert_n.png", u"alert\\alert_o.png", u"alert\\alert_n.png", u"alert\\alert_d.png",
       u"alert\\alert_d_o.png", u"alert\\alert_d.png", u"alert\\alert_un.png"});
  alertBox->SetParent(this);
  alertBox->SetLeft(255);
  alertBox->SetTop(5);
}

void WdgSensor::SetName(const UnicodeString& name) { nameLabel->SetCaption(name); }

int WdgSensor::ValueColour(bool warning) const {
  // Worked cases: a temperature or voltage row in warning is always red. So is fan row 0. Fan row
  // 2 in warning is yellow when its assignment runs a slower profile. It is red when there is no
  // assignment pairing or the profile is not slower.
  if (!warning) return kLedNormal;
  // Yellow tells the user the alarm is expected: the fan runs a slower profile on purpose.
  // The CPU fan's alarm always counts.
  if (kind != kFan || Index() == 0) return kLedRed;
  if (fanAssignments_ == nullptr) return kLedRed;
  return fanAssignments_->RunsSlowerProfile(Index()) ? kLedYellow : kLedRed;
}

void WdgSensor::SetValue(bool warning, double value) {
  ShowUnitIn(ValueColour(warning));
  // The digits take shownColour, which ShowUnitIn has just set, so the digits and the unit picture
  // cannot differ.
  digits->SetValue(value, shownColour);
}

void WdgSensor::ShowNoReading() {
  ShowUnitIn(kLedRed);
  // The colour stays red until the next SetValue picks one again.
  digits->ShowDashes(kLedRed);
}

void WdgSensor::ShowUnitIn(int colour) {
  // Exactly one picture is left visible; a colour outside 0..2 would hide all three.
  shownColour = colour;
  for (std::size_t unit = 0; unit < unitImages.size(); ++unit)
    unitImages[unit]->SetVisible(static_cast<int>(unit) == shownColour);
}

void WdgSensor::SetAlert(bool on) { alertBox->SetChecked(on); }

void WdgSensor::SetIndex(int index) { alertBox->Tag = index; }

int WdgSensor::Index() const { return alertBox->Tag; }

void WdgSensor::SetAlertHandler(NotifyEvent handler) { alertBox->OnClick = std::move(handler); }

void WdgSensor::SetEnabled(bool enabled) {
  gs::GsWidget::SetEnabled(enabled);
  // The highlight is a separate child, so it gets the same state explicitly, and a disabled row no
  // longer lights up under the pointer.
  highlight->SetEnabled(enabled);
}
