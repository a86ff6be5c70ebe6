/*
 * Maps board and model names to what the sensor scene shows for each board family: its fourth
 * level, temperature and fan notes, fan names and hover pictures. FamilyOf picks the family;
 * TemperatureNote reads that family's column of kTemperatureNoteKeys, and the cover-fan functions
 * switch on it. The results are LevelText values that callers turn into wide text with Resolve.
 * Resolve translates keys through the NorMultiLang singleton and widens plain text as it is.
 */
#include "scenes/sensor/BoardFamilyTables.h"

#include "gui/util/Strings.h"
#include "system/NorMultiLang.h"

namespace {

// The number of rows in the note table; TemperatureNote rejects any index outside it.
constexpr int kTemperatureNotes = 12;
constexpr int kCoverFans = 3;

// Key translates without newline conversion, KeyWithLineBreaks translates and converts, and Plain
// is shown untranslated.
LevelText Key(const char* key) { return LevelText{key, true, false}; }
LevelText KeyWithLineBreaks(const char* key) { return LevelText{key, true, true}; }
LevelText Plain(const char* text) { return LevelText{text, false, false}; }

// Columns: VKA family, VKB, VKC, other. A null entry sets no note.
constexpr std::array<std::array<const char*, 4>, kTemperatureNotes> kTemperatureNoteKeys = {{
    {"CPUTempNote", "CPUTempNote", "CPUTempNote", "CPUTempNote"},
    {"MBTempNote", "MBTempNote", "MBTempNote", "MBTempNote"},
    {"VCORE-1TempNote", "VCORETempNote", "VCORETempNote", "VCORE-1TempNote"},
    {"VCORE-2TempNote", "VCCSATempNote", "VCORE(Back)TempNote", "VCORE-2TempNote"},
    {"NB-HTTempNote", "VTTCPUTempNote", "VCCIO/VCCSATempNote", "DRAMTempNote"},
    {"DRAMTempNote", "PCHTempNote", "iGPUTempNote", "VCCIOTempNote"},
    {"USB3.0-1TempNoteVKA", "DRAM-ABTempNote", "DRAMTempNote", "PCIE-1TempNote"},
    {"USB3.0-2TempNoteVKA", "DRAM-CDTempNote", "PCHTempNote", "USB3.0-1TempNote"},
    {"PCIE-1TempNote", "USB3.0-1TempNoteVKB", "USB3.0-2TempNoteVKB", "VCCSATempNote"},
    {"PCIE-2TempNoteVKA", "USB3.0-2TempNoteVKB", "SATA6GTempNote", "PCIE-2TempNote"},
    {nullptr, "PCIE-1TempNote", "PCIE-1TempNote", "SATA6GTempNote"},
    {nullptr, "PCIE-2TempNoteVKB", "PCIE-2TempNote", "USB3.0-2TempNote"},
}};

// Relies on the enum's declaration order matching the four table columns; reordering BoardFamily
// would pick the wrong column.
std::size_t Column(BoardFamily family) { return static_cast<std::size_t>(family); }

// CoverFanNote uses this to return a null text for any index outside 0..2.
bool IsCoverFan(int index) { return index >= 0 && index < kCoverFans; }

}  // namespace

FourthLevel ChooseFourthLevel(bool firmwareHasFanOvertimeItem, std::string_view productName) {
  // The firmware item is checked first, so it overrides the product-name match.
  if (firmwareHasFanOvertimeItem) return FourthLevel::FanOvertime;
  if (productName == "VANTARA VKA R2.0" || productName == "VANTARA VKA/GEN3 R2.0")
    return FourthLevel::ThirdFan;
  return FourthLevel::None;
}

BoardFamily FamilyOf(const UnicodeString& modelName) {
  // Three exact model names fall into this first family; any other spelling or case is Other.
  if (modelName == u"VKA" || modelName == u"VKA R2.0" || modelName == u"VKA-GEN3 R2.0")
    return BoardFamily::Vka;
  if (modelName == u"VKB") return BoardFamily::Vkb;
  if (modelName == u"VKC") return BoardFamily::Vkc;
  return BoardFamily::Other;
}

UnicodeString Resolve(const LevelText& text) {
  // A null text gives an empty string, so table gaps and out-of-range indices show nothing.
  if (text.text == nullptr) return {};
  if (!text.translated) return gs::ToWide(text.text);
  return gs::ToWide(gs::NorMultiLang::Instance().Translate(text.text, text.convertNewlines));
}

LevelText TemperatureNote(BoardFamily family, int index) {
  if (index < 0 || index >= kTemperatureNotes) return {};
  // A null entry in the table also resolves to empty, even though it is wrapped as a translated
  // key. Example: index 10 in the first family's column.
  return KeyWithLineBreaks(kTemperatureNoteKeys[static_cast<std::size_t>(index)][Column(family)]);
}

LevelText CoverFanName(BoardFamily family, int index) {
  // Index 0 is the same key for every family. Indices 1 and 2 vary, and Vkc gets untranslated
  // plain names. Any index outside 0..2 gives a null text.
  switch (index) {
    case 0:
      return Key("CpuFanName");
    case 1:
      if (family == BoardFamily::Vkb) return Key("CoverFanNameVKB");
      if (family == BoardFamily::Vkc) return Plain("Assistant Fan 1");
      return Key("CoverFanName");
    case 2:
      if (family == BoardFamily::Vkc) return Plain("Assistant Fan 2");
      return Key("PchFanNameVKB");
    default:
      return {};
  }
}

LevelText CoverFanNote(BoardFamily family, int index) {
  if (!IsCoverFan(index)) return {};
  switch (family) {
    case BoardFamily::Vka:
      // This family uses one note for all three cover fans.
      return Key("CpuFanNoteVKA");
    case BoardFamily::Vkb: {
      constexpr std::array<const char*, kCoverFans> keys = {"CpuFanNoteVKB", "CoverFanNoteVKB",
                                                            "PchFanNoteVKB"};
      return Key(keys[static_cast<std::size_t>(index)]);
    }
    case BoardFamily::Vkc:
      if (index == 0) return Key("CpuFanNoteVKB");
      // The Vkc assistant-fan notes convert line breaks; the CPU note above does not.
      return KeyWithLineBreaks(index == 1 ? "AssistantFan1@VKC" : "AssistantFan2@VKC");
    case BoardFamily::Other:
      if (index == 0) return Key("CpuFanNote");
      if (index == 1) return Key("CoverFanNote");
      // Other has no note for fan 2.
      return {};
  }
  // Reached only by a value outside the four enumerators.
  return {};
}

std::array<UnicodeString, 3> CoverFanPictures(BoardFamily family) {
  switch (family) {
    case BoardFamily::Vkb:
      return {u"model\\VKB\\cpu_fan_o.png", u"model\\VKB\\fan_o.png", u"model\\VKB\\fan_o.png"};
    case BoardFamily::Vkc:
      return {u"model\\VKC\\cpu_fan_o.png", u"model\\VKC\\fan_02_o.png", u"model\\VKC\\fan_o.png"};
    // Vka and Other share the generic hover pictures.
    default:
      return {u"sensor_mouse_over\\cpu_fan_o.png", u"sensor_mouse_over\\fan_o.png",
              u"sensor_mouse_over\\fan_o.png"};
  }
}

// Compares the raw model name, not FamilyOf, so each of the three names in the first family gets
// its own key. Any unlisted name gets the generic key.
LevelText ChassisFanNote(const UnicodeString& modelName) {
  if (modelName == u"VKA") return Key("ChassisFanNoteVKA");
  if (modelName == u"VKA R2.0") return Key("ChassisFanNoteVKAR2.0");
  if (modelName == u"VKA-GEN3 R2.0") return Key("ChassisFanNoteVKAGEN3R2.0");
  if (modelName == u"VKB") return Key("ChassisFanNoteVKB");
  if (modelName == u"VKC") return Key("ChassisFanNoteVKC");
  return Key("ChassisFanNote");
}
