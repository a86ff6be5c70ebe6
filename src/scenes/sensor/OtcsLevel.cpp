/*
 * Shows and sets one firmware option, the fan overtime item, as a five-stop slider. The
 * constructor reads the item's option texts and current index into options and savedIndex before
 * it builds the slider. Apply writes the slider's index back through the same item and updates
 * savedIndex only on success. Undo and Show return the slider to savedIndex.
 */
#include "scenes/sensor/OtcsLevel.h"

#include <functional>

#include "gui/util/Strings.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgImage.h"
#include "gui/widgets/WdgLabel.h"
#include "hw/BiosGroupReader.h"
#include "platform/MessageBox.h"
#include "scenes/shared/WdgOtcsSlider.h"
#include "scenes/sensor/WdgTab.h"

namespace {

constexpr int kOptionCount = 5;

// Runs `use` on the fan-overtime item of the firmware; false when the group cannot be read or
// has no such item.
bool WithOvertimeItem(const std::function<void(BiosItemA&)>& use) {
  BiosGroupReader reader;
  // When the group does not open, the reader is not closed and use never runs.
  if (!reader.Open(OtcsLevel::kItemGroup)) return false;
  bool found = false;
  for (; !reader.IsDone(); reader.Next()) {
    // Only the low 16 bits of the item id are compared with kItemNumber.
    if ((reader.ItemId() & 0xFFFF) != OtcsLevel::kItemNumber) continue;
    const std::unique_ptr<BiosItemA> item = reader.CreateItem();
    if (item != nullptr) {
      use(*item);
      found = true;
    }
    // The scan stops at the first matching item; if CreateItem gives nothing for it, found stays
    // false.
    break;
  }
  reader.Close();
  return found;
}

}  // namespace

OtcsLevel::OtcsLevel(SensorScene* scene) : SettingsLevel(scene) {
  ReadOptions();
  BuildTab(u"level_pic\\l004.png");
  BuildButtons([this] { Apply(); }, [this] { Undo(); }, CaptionColours::Level);
  BuildTitle(Translated("FanOvertime", true));

  descriptionLabel = new gs::WdgLabel();
  descriptionLabel->SetParent(levelImage);
  TFont& font = descriptionLabel->TextEffect().Font();
  font.SetColor(clWhite);
  font.SetName("Verdana");
  font.SetHeight(-11);
  descriptionLabel->SetCaption(Translated("FanOvertimeDescript", true));
  descriptionLabel->SetWordWrap(true);
  descriptionLabel->SetAutoSize(false);
  descriptionLabel->SetBounds(252, 112, 200, 200);
  descriptionLabel->SetLayout(tlTop);

  slider = new WdgOtcsSlider();
  slider->SetParent(levelImage);
  slider->SetLeft(252);
  slider->SetTop(62);
  // The slider always has five stops, 0 to 4, whatever count the item reports; a stop beyond
  // options shows empty text.
  slider->SetMax(kOptionCount - 1);
  slider->OnChange = [this](gs::GsWidget*) { OptionChanged(); };
  slider->SetPosition(savedIndex);
  slider->SetText(OptionText());

  Hide();
}

void OtcsLevel::ReadOptions() {
  WithOvertimeItem([this](BiosItemA& item) {
    // Without the item, options stays empty and savedIndex keeps its initial value, so OptionText
    // gives empty text.
    for (int i = 0; i < item.Count(); ++i) options.push_back(gs::ToWide(item.IndexToString(i)));
    std::int32_t current = 0;
    if (item.Get(&current)) savedIndex = current;
  });
}

UnicodeString OtcsLevel::OptionText() const {
  const int position = slider->Position();
  // Guards against stops the firmware item did not supply.
  if (position < 0 || static_cast<std::size_t>(position) >= options.size()) return u"";
  return options[static_cast<std::size_t>(position)];
}

void OtcsLevel::Show() {
  ShowCommonParts(true);
  descriptionLabel->SetVisible(true);
  slider->SetVisible(true);
  slider->SetPosition(savedIndex);
  applyButton->SetEnabled(false);
}

void OtcsLevel::Hide() {
  ShowCommonParts(false);
  descriptionLabel->SetVisible(false);
  slider->SetVisible(false);
}

void OtcsLevel::OptionChanged() {
  applyButton->SetEnabled(true);
  slider->SetText(OptionText());
}

void OtcsLevel::Apply() {
  const int chosen = slider->Position();
  bool written = false;
  // written stays false both when the item cannot be found and when Set fails.
  WithOvertimeItem([chosen, &written](BiosItemA& item) { written = item.Set(chosen); });
  if (!written) {
    // The slider goes back to what the firmware keeps, so the level never shows an option as
    // applied that is not.
    slider->SetPosition(savedIndex);
    slider->SetText(OptionText());
    applyButton->SetEnabled(false);
    platform::ShowMessageBox(std::string_view("Kelvane"),
                             std::string_view("The fan overtime setting could not be saved; the "
                                              "stored setting is shown."));
    return;
  }
  savedIndex = chosen;
  applyButton->SetEnabled(false);
}

void OtcsLevel::Undo() {
  slider->SetPosition(savedIndex);
  applyButton->SetEnabled(false);
}
