// Which fourth level a board gets, and the per-family texts and pictures of the sensor levels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "scenes/sensor/BoardFamilyTables.h"
#include "scenes/sensor/SensorSceneLayout.h"

namespace {

std::string Text(const LevelText& text) { return text.text == nullptr ? "<none>" : text.text; }

// With the firmware item, the product name is irrelevant, even when empty. Without it, only the
// two exact product strings give the third-fan level. Case changes, surrounding spaces or a
// shortened name give none.
TEST(FourthLevel, FirmwareItemWinsThenTwoProductsNamedExactly) {
  struct Case {
    bool firmwareItem;
    const char* product;
    FourthLevel expected;
  } cases[] = {
      {true, "VANTARA VKA R2.0", FourthLevel::FanOvertime},
      {true, "VANTARA VKD", FourthLevel::FanOvertime},
      {true, "", FourthLevel::FanOvertime},
      {false, "VANTARA VKA R2.0", FourthLevel::ThirdFan},
      {false, "VANTARA VKA/GEN3 R2.0", FourthLevel::ThirdFan},
      {false, "vantara vka r2.0", FourthLevel::None},
      {false, "VANTARA VKA/gen3 R2.0", FourthLevel::None},
      {false, "VANTARA VKA R2.0 ", FourthLevel::None},
      {false, " VANTARA VKA R2.0", FourthLevel::None},
      {false, "VANTARA VKA", FourthLevel::None},
      {false, "VANTARA VKC", FourthLevel::None},
      {false, "", FourthLevel::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseFourthLevel(c.firmwareItem, c.product), c.expected)
        << "item " << c.firmwareItem << " product '" << c.product << "'";
  }
}

TEST(BoardPicture, IsCentredOnTheBoardAreaTruncatingTowardZero) {
  // All four values fit (496 - width) / 2 + 20 with C++ division. For example, 455 gives 41 / 2 =
  // 20, plus 20 = 40.
  EXPECT_EQ(SensorSceneLayout::BoardPictureLeft(600), -32);  // -104 / 2 + 20
  EXPECT_EQ(SensorSceneLayout::BoardPictureLeft(601), -32);  // -52.5 truncates to -52
  EXPECT_EQ(SensorSceneLayout::BoardPictureLeft(496), 20);
  EXPECT_EQ(SensorSceneLayout::BoardPictureLeft(455), 40);
}

TEST(BoardFamily, ModelNamesAreComparedExactly) {
  EXPECT_EQ(FamilyOf(u"VKA"), BoardFamily::Vka);
  EXPECT_EQ(FamilyOf(u"VKA R2.0"), BoardFamily::Vka);
  // Only the hyphenated form maps to the family; the slash form, lowercase and a trailing space
  // fall to Other below.
  EXPECT_EQ(FamilyOf(u"VKA-GEN3 R2.0"), BoardFamily::Vka);
  EXPECT_EQ(FamilyOf(u"VKB"), BoardFamily::Vkb);
  EXPECT_EQ(FamilyOf(u"VKC"), BoardFamily::Vkc);
  for (const char16_t* other : {u"", u"0", u"VKD", u"vkb", u"VKB ", u"VKA/GEN3 R2.0"}) {
    // The length is printed so a failure on the empty string can be told apart from the others.
    EXPECT_EQ(FamilyOf(other), BoardFamily::Other) << std::u16string(other).size();
  }
}

// Each row gives one index and the expected note for all four families. Index 12 and -1 lie
// outside every table.
TEST(TemperatureNotes, EachFamilyHasItsColumn) {
  struct Case {
    int index;
    const char* vka;
    const char* vkb;
    const char* vkc;
    const char* other;
  } cases[] = {
      {0, "CPUTempNote", "CPUTempNote", "CPUTempNote", "CPUTempNote"},
      {2, "VCORE-1TempNote", "VCORETempNote", "VCORETempNote", "VCORE-1TempNote"},
      {3, "VCORE-2TempNote", "VCCSATempNote", "VCORE(Back)TempNote", "VCORE-2TempNote"},
      {4, "NB-HTTempNote", "VTTCPUTempNote", "VCCIO/VCCSATempNote", "DRAMTempNote"},
      {7, "USB3.0-2TempNoteVKA", "DRAM-CDTempNote", "PCHTempNote", "USB3.0-1TempNote"},
      {9, "PCIE-2TempNoteVKA", "USB3.0-2TempNoteVKB", "SATA6GTempNote", "PCIE-2TempNote"},
      // The VKA family has ten notes: its last two spots keep the previous note.
      {10, "<none>", "PCIE-1TempNote", "PCIE-1TempNote", "SATA6GTempNote"},
      {11, "<none>", "PCIE-2TempNoteVKB", "PCIE-2TempNote", "USB3.0-2TempNote"},
      {12, "<none>", "<none>", "<none>", "<none>"},
      {-1, "<none>", "<none>", "<none>", "<none>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(TemperatureNote(BoardFamily::Vka, c.index)), c.vka) << c.index;
    EXPECT_EQ(Text(TemperatureNote(BoardFamily::Vkb, c.index)), c.vkb) << c.index;
    EXPECT_EQ(Text(TemperatureNote(BoardFamily::Vkc, c.index)), c.vkc) << c.index;
    EXPECT_EQ(Text(TemperatureNote(BoardFamily::Other, c.index)), c.other) << c.index;
  }
  // Temperature notes are written with "\n" escapes for their line breaks.
  EXPECT_TRUE(TemperatureNote(BoardFamily::Vkb, 5).convertNewlines);
}

TEST(CoverFans, NamesAndNotesByFamily) {
  // VKC names its assistant fans in plain text; the notes are translated with line breaks.
  const LevelText name = CoverFanName(BoardFamily::Vkc, 1);
  // Name index 1 of that family is plain text.
  EXPECT_EQ(Text(name), "Assistant Fan 1");
  EXPECT_FALSE(name.translated);
  // An untranslated text resolves to itself.
  EXPECT_EQ(Resolve(name), u"Assistant Fan 1");
  EXPECT_EQ(Text(CoverFanName(BoardFamily::Vkc, 2)), "Assistant Fan 2");
  const LevelText note = CoverFanNote(BoardFamily::Vkc, 1);
  EXPECT_EQ(Text(note), "AssistantFan1@VKC");
  EXPECT_TRUE(note.translated);
  EXPECT_TRUE(note.convertNewlines);

  struct Case {
    BoardFamily family;
    int index;
    const char* name;
    const char* note;
  } cases[] = {
      {BoardFamily::Vka, 0, "CpuFanName", "CpuFanNoteVKA"},
      {BoardFamily::Vka, 1, "CoverFanName", "CpuFanNoteVKA"},
      {BoardFamily::Vka, 2, "PchFanNameVKB", "CpuFanNoteVKA"},
      {BoardFamily::Vkb, 1, "CoverFanNameVKB", "CoverFanNoteVKB"},
      {BoardFamily::Vkb, 2, "PchFanNameVKB", "PchFanNoteVKB"},
      {BoardFamily::Vkc, 0, "CpuFanName", "CpuFanNoteVKB"},
      {BoardFamily::Other, 0, "CpuFanName", "CpuFanNote"},
      {BoardFamily::Other, 1, "CoverFanName", "CoverFanNote"},
      {BoardFamily::Other, 2, "PchFanNameVKB", "<none>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(CoverFanName(c.family, c.index)), c.name)
        << static_cast<int>(c.family) << "/" << c.index;
    EXPECT_EQ(Text(CoverFanNote(c.family, c.index)), c.note)
        << static_cast<int>(c.family) << "/" << c.index;
    // Every name in the table goes through translation, and none of these notes converts newlines,
    // unlike the family note checked above.
    EXPECT_TRUE(CoverFanName(c.family, c.index).translated);
    EXPECT_FALSE(CoverFanNote(c.family, c.index).convertNewlines);
  }
  // Index 3 is past the family's names.
  EXPECT_EQ(Text(CoverFanName(BoardFamily::Vkb, 3)), "<none>");
}

TEST(CoverFans, PicturesByFamily) {
  // Each family has its own picture array, indexed like the cover fans.
  EXPECT_EQ(CoverFanPictures(BoardFamily::Vkc)[1], u"model\\VKC\\fan_02_o.png");
  EXPECT_EQ(CoverFanPictures(BoardFamily::Vkb)[2], u"model\\VKB\\fan_o.png");
  EXPECT_EQ(CoverFanPictures(BoardFamily::Vka)[0], u"sensor_mouse_over\\cpu_fan_o.png");
  EXPECT_EQ(CoverFanPictures(BoardFamily::Other)[1], u"sensor_mouse_over\\fan_o.png");
}

TEST(ChassisFan, NoteByExactModelName) {
  struct Case {
    const char16_t* model;
    const char* key;
  } cases[] = {
      {u"VKA", "ChassisFanNoteVKA"},
      {u"VKA R2.0", "ChassisFanNoteVKAR2.0"},
      {u"VKA-GEN3 R2.0", "ChassisFanNoteVKAGEN3R2.0"},
      {u"VKB", "ChassisFanNoteVKB"},
      {u"VKC", "ChassisFanNoteVKC"},
      {u"", "ChassisFanNote"},
      {u"vka r2.0", "ChassisFanNote"},
  };
  // The lookup is by exact model name; the empty and lowercase models fall back to the generic
  // key.
  for (const Case& c : cases) EXPECT_EQ(Text(ChassisFanNote(c.model)), c.key) << c.key;
}

}  // namespace
