// What the sensor levels show differs by board: which fourth level a board gets, and the
// notes, fan names and hot-spot pictures of each board family. The tables live here, apart
// from the widgets, so each can be read (and checked) as a table.
#pragma once

#include <array>
#include <string_view>

#include "platform/Types.h"

// The fourth level of the sensor scene, if the board has one.
enum class FourthLevel { None, FanOvertime, ThirdFan };

// The fan-overtime item in the firmware wins; otherwise two products, named exactly (letter case
// and blanks count), get the third-fan level.
FourthLevel ChooseFourthLevel(bool firmwareHasFanOvertimeItem, std::string_view productName);

// Families by the model store's ModelName, compared exactly. Every other name, the empty one
// included, is Other.
enum class BoardFamily { Vka, Vkb, Vkc, Other };
BoardFamily FamilyOf(const UnicodeString& modelName);

// A text of a level: a language-file key, or a plain text shown as it is.
struct LevelText {
  const char* text = nullptr;    // null: nothing to set, the previous text stays
  bool translated = true;        // `text` is a key of the language files
  bool convertNewlines = false;  // turn "\n" escapes of the translation into line breaks
};

// The wide text to show; empty when `text.text` is null.
UnicodeString Resolve(const LevelText& text);

// The note of temperature hot-spot `index` (null text past the family's table).
LevelText TemperatureNote(BoardFamily family, int index);
// Title and hint of cover-level fan `index` (0 the CPU fan).
LevelText CoverFanName(BoardFamily family, int index);
// The note of cover-level fan `index`.
LevelText CoverFanNote(BoardFamily family, int index);
// Hover pictures of the cover level's fans 0 to 2, relative to the resource folder.
std::array<UnicodeString, 3> CoverFanPictures(BoardFamily family);
// The note of the chassis fan, by the exact model name (the VKA boards differ here).
LevelText ChassisFanNote(const UnicodeString& modelName);
