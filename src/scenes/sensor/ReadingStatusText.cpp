/*
 * Turns a reading's status into words from the language files and decides which fans of a group
 * get a line in the fan panel. A fan's group is found by a word in its name. FanStatusLines calls
 * ReadingStatusText for each fan that passes the filter, and NewStatusLabel builds the label that
 * shows the result.
 */
#include "scenes/sensor/ReadingStatusText.h"

#include <array>

#include "gui/widgets/WdgLabel.h"
#include "system/NorMultiLang.h"

namespace {

// The read-outs' warning red, so the reason reads as part of the warning.
constexpr TColor kStatusColour = static_cast<TColor>(0x004040FF);

// The word in a fan's name that tells its group: CPU, chassis, assistant.
constexpr std::array<const char*, 3> kGroupWords = {"CPU", "Chassis", "Assistant"};

// False for a group outside 0..2 as well as for a missing word. The match is case-sensitive and
// may sit anywhere in the name, so "CPU Fan 2" tells group 0.
bool NameTellsGroup(const std::string& name, int group) {
  return group >= 0 && group < static_cast<int>(kGroupWords.size()) &&
         name.find(kGroupWords[static_cast<std::size_t>(group)]) != std::string::npos;
}

}  // namespace

std::string ReadingStatusText(dali::ReadingStatus status) {
  const gs::NorMultiLang& texts = gs::NorMultiLang::Instance();
  switch (status) {
    case dali::ReadingStatus::Ok:
      return {};
    case dali::ReadingStatus::Stalled:
      return texts.Translate("FanStatusStalled", false);
    case dali::ReadingStatus::LostSource:
      return texts.Translate("FanStatusLostSource", false);
    case dali::ReadingStatus::Failed:
      // Failed breaks out to the shared fallback below, which also catches any value the switch
      // does not name.
      break;
  }
  return texts.Translate("SensorStatusNoReading", false);
}

std::string FanStatusLines(const std::vector<std::pair<std::string, dali::ReadingStatus>>& fans,
                           int fanGroup) {
  // If no fan's name carries any group word, filtering by group would drop every fan, so the group
  // test below is skipped. For example, the names "Fan 1" and "Fan 2" leave anyNamed false, and
  // both fans are listed whatever fanGroup is.
  bool anyNamed = false;
  for (const auto& fan : fans)
    for (int group = 0; group < static_cast<int>(kGroupWords.size()); ++group)
      anyNamed = anyNamed || NameTellsGroup(fan.first, group);
  std::string lines;
  for (const auto& [name, status] : fans) {
    if (status == dali::ReadingStatus::Ok) continue;
    if (anyNamed && !NameTellsGroup(name, fanGroup)) continue;
    // A newline goes only between entries, so the text never ends in a break; it stays empty when
    // every fan reads Ok.
    if (!lines.empty()) lines += "\n";
    lines += name + ": " + ReadingStatusText(status);
  }
  return lines;
}

gs::WdgLabel* NewStatusLabel(gs::GsWidget* panel) {
  auto* label = new gs::WdgLabel();
  label->SetParent(panel);
  label->SetAutoSize(false);
  label->SetBounds(35, 290, 220, 60);
  label->SetWordWrap(true);
  label->SetLayout(tlTop);
  TFont& font = label->TextEffect().Font();
  font.SetColor(kStatusColour);
  font.SetName("Verdana");
  font.SetHeight(-11);
  font.SetStyle(TFontStyles{fsBold});
  return label;
}
