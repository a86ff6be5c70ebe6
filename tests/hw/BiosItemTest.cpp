/*
 * Tests the firmware item classes and the group reader against the in-process fake library from
 * FakeAcpi. Items are described as argument lists in the layout the fake encodes. Decoded hands
 * such a buffer straight to an item's Init, while the group tests put the lists into fake groups
 * that BiosGroupReader and FindBiosItem walk. Refused conversions are checked through the message
 * boxes recorded while headless, and broken descriptions through Init's result. SetUp reinstalls
 * an empty fake world and clears recorded message boxes before every test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FakeAcpi.h"
#include "hw/BiosBooleanItem.h"
#include "hw/BiosGroupReader.h"
#include "hw/BiosNumberItem.h"
#include "hw/BiosStringItem.h"
#include "hw/FindBiosItem.h"
#include "platform/MessageBox.h"

namespace {

using fake_acpi::Argument;
using Description = std::vector<Argument>;

// A number item of `kind` in group 4: id, name, unused, current, base, step, count[, n, texts].
Description NumberItem(int kind, int exponent, int mantissa, int step, int count,
                       std::vector<std::string> extras = {}) {
  // Group 4 goes in the top byte, `kind` in bits 16-23 and 1 in the low bits; kind 1 gives
  // 0x04010001, the id the group reader test expects.
  const auto id =
      static_cast<std::int32_t>(0x04000000u | (static_cast<std::uint32_t>(kind) << 16) | 1u);
  // The exponent takes the top 8 bits and the mantissa the low 24; a negative mantissa such as -20
  // is cut to its low 24 bits, so the case expecting "-2.0" checks that the item reads those bits
  // back as signed.
  const auto base = static_cast<std::int32_t>((static_cast<std::uint32_t>(exponent) << 24) |
                                              (static_cast<std::uint32_t>(mantissa) & 0xFFFFFF));
  Description item{id, std::string("Voltage"), 0, 0, base, step & 0xFFFFFF, count};
  // Extra texts follow their own count only when given; without them the description ends at the
  // option count.
  if (!extras.empty()) {
    item.push_back(static_cast<std::int32_t>(extras.size()));
    for (auto& text : extras) item.push_back(text);
  }
  return item;
}

class BiosItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KELVANE_HEADLESS", "1", 1);  // message boxes are recorded, never shown
    world_ = &fake_acpi::Install();
    platform::ClearShownMessageBoxes();
  }
  // Encodes the description into a full-size buffer, runs Init on it and checks the result against
  // expectInit; the item is returned even when Init fails, so tests can check it stayed empty.
  template <class Item>
  std::unique_ptr<Item> Decoded(const Description& description, bool expectInit = true) {
    auto item = std::make_unique<Item>();
    const std::vector<std::byte> buffer = fake_acpi::EncodeToBuffer(description);
    EXPECT_EQ(item->Init(buffer.data(), kAcpiBufferSize), expectInit);
    return item;
  }
  fake_acpi::World* world_ = nullptr;
};

struct NumberCase {
  int kind, exponent, mantissa, step, index;
  const char* text;
};

TEST_F(BiosItemTest, NumberTextsUseTheDecimalsTheOptionsNeed) {
  // Option `index` starts from mantissa + index * step before the exponent is applied: {0, 2, 3,
  // 1, 1} gives 3 + 1 = 4, times 10^2 = 400, and {0, -2, 5, 5, 0} gives 5 * 10^-2 = 0.05.
  const NumberCase cases[] = {
      {1, -1, 1250, 25, 2, "1.300"},  // 1300 * 10^-3; d = 1 + 2 - min(1, 0)
      {0, 0, 0, 1, 5, "5"},          {0, 0, 0, 1, 0, "0"},
      {2, 0, 1000, 50, 1, "1.05"},  // d = 3 - min(3, 1) = 2
      {2, 0, 1000, 100, 3, "1.3"},  // every option ends in two zeros: one decimal
      {0, -2, 5, 5, 0, "0.05"},     // leading zeros come back
      {3, 0, -20, 5, 0, "-2.0"},    // kind 3: one more decimal; negative values keep the sign
      {0, 2, 3, 1, 1, "400"},       // a positive exponent multiplies
      {12, 0, 800, 25, 4, "0.900"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    auto item = Decoded<BiosNumberItemA>(NumberItem(c.kind, c.exponent, c.mantissa, c.step, 20));
    EXPECT_EQ(item->IndexToString(c.index), c.text);
  }
  // Same item as the first case: option 2 is 1250 + 2 * 25 = 1300, given back as the value 1.3 and
  // as the fraction 1300 / 1000.
  auto item = Decoded<BiosNumberItemA>(NumberItem(1, -1, 1250, 25, 20));
  EXPECT_DOUBLE_EQ(item->IndexToValue(2), 1.3);
  double numerator = 0, denominator = 0;
  EXPECT_TRUE(item->IndexToRational(2, numerator, denominator));
  EXPECT_EQ(numerator, 1300);
  EXPECT_EQ(denominator, 1000);
}

TEST_F(BiosItemTest, ExtraTextsComeBeforeTheNumericOptions) {
  // Two extra texts come before three numeric options from 10 in steps of 10, so indexes 0-1 are
  // the texts and indexes 2-4 are 10, 20 and 30.
  auto item = Decoded<BiosNumberItemA>(NumberItem(0, 0, 10, 10, 3, {"Auto", "Off"}));

  EXPECT_EQ(item->Count(), 5);
  EXPECT_EQ(item->IndexToString(0), "Auto");
  EXPECT_EQ(item->IndexToString(1), "Off");
  EXPECT_EQ(item->IndexToString(2), "10");
  EXPECT_EQ(item->IndexToString(4), "30");
  EXPECT_TRUE(platform::ShownMessageBoxes().empty());

  // Index 1 is an extra text with no numeric value: the call returns 0 and records one message
  // box.
  EXPECT_EQ(item->IndexToValue(1), 0);
  const std::vector<platform::MessageBoxRecord> refused{
      {u"IndexToValue Fail", u"Can not convert extra string to value"}};
  EXPECT_EQ(platform::ShownMessageBoxes(), refused);
}

TEST_F(BiosItemTest, StringAndBooleanItems) {
  // A string item lists id, name, an unused slot, the current index, the option count and then the
  // texts.
  auto list = Decoded<BiosStringItemA>({0x04080024, std::string("Fan overtime"), 0, 1, 3,
                                        std::string("Disabled"), std::string("5 min"),
                                        std::string("10 min")});
  EXPECT_EQ(list->Name(), "Fan overtime");
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(list->CurrentIndex(), 1);
  EXPECT_EQ(list->IndexToString(2), "10 min");
  EXPECT_FALSE(list->TestFlags());

  // A boolean item ends at its current index and has no option list, so Count is 0.
  auto onOff = Decoded<BiosBooleanItemA>({0x04870025, std::string("Fan stop"), 0, 1});
  EXPECT_EQ(onOff->CurrentIndex(), 1);
  EXPECT_EQ(onOff->Count(), 0);
  EXPECT_TRUE(onOff->TestFlags()) << "bits 20-23 are 8";
}

TEST_F(BiosItemTest, ConversionsAnItemCannotDoAreRefusedWithItsId) {
  auto list =
      Decoded<BiosStringItemA>({0x04080024, std::string("List"), 0, 0, 1, std::string("A")});
  auto onOff = Decoded<BiosBooleanItemA>({0x04070025, std::string("Switch"), 0, 0});

  // Each kind refuses the conversion it lacks with a default result and a message box that names
  // the id in hex without a 0x prefix.
  EXPECT_EQ(list->IndexToValue(0), 0);
  EXPECT_EQ(onOff->IndexToString(0), "");
  const std::vector<platform::MessageBoxRecord> refused{
      {u"BiosItem", u"Item[4080024] does not supports IndexToValue"},
      {u"BiosItem", u"Item[4070025] does not supports IndexToString"}};
  EXPECT_EQ(platform::ShownMessageBoxes(), refused);
}

TEST_F(BiosItemTest, DamagedDescriptionsFailToInitWithoutHarm) {
  struct Case {
    const char* why;
    Description description;
  };
  // Each description breaks the count or length rules of a string item; Init must fail and leave
  // Count at 0.
  const Case cases[] = {
      {"fewer than three arguments", {0x04080024, std::string("x")}},
      {"string item without options", {0x04080024, std::string("x"), 0, 0}},
      {"zero option count", {0x04080024, std::string("x"), 0, 0, 0}},
      {"option count past the end", {0x04080024, std::string("x"), 0, 0, 3, std::string("a")}},
      {"negative option count", {0x04080024, std::string("x"), 0, 0, -1, std::string("a")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    auto item = Decoded<BiosStringItemA>(c.description, false);
    EXPECT_EQ(item->Count(), 0);
  }
  // Number items fail the same way when the option count is missing, the extra-text count is 0 or
  // it runs past the listed texts.
  Decoded<BiosNumberItemA>({0x04010001, std::string("x"), 0, 0, 0, 1}, false);        // no count
  Decoded<BiosNumberItemA>({0x04010001, std::string("x"), 0, 0, 0, 1, 4, 0}, false);  // n = 0
  Decoded<BiosNumberItemA>({0x04010001, std::string("x"), 0, 0, 0, 1, 4, 5, std::string("a")},
                           false);  // n past the end
  Decoded<BiosBooleanItemA>({0x04070025, std::string("x"), 0}, false);

  // The last option text runs to the end of the buffer with no terminator.
  std::vector<std::byte> buffer =
      fake_acpi::EncodeToBuffer({0x04080024, std::string("x"), 0, 0, 1, std::string("a")});
  // Slot 5 (the sixth argument, after the 4-byte header) holds the only text; filling it and every
  // later byte with 'A' removes every terminator.
  std::fill(buffer.begin() + fake_acpi::kHeaderSize + 5 * fake_acpi::kSlotSize, buffer.end(),
            std::byte{'A'});
  BiosStringItemA item;
  EXPECT_FALSE(item.Init(buffer.data(), kAcpiBufferSize));

  // A count far beyond what the buffer can hold.
  const std::int32_t huge = 0x7FFFFFFF;
  // Overwrites the header's argument count in the same buffer, so Init must check the count
  // against the buffer size before walking.
  std::memcpy(buffer.data(), &huge, sizeof huge);
  EXPECT_FALSE(item.Init(buffer.data(), kAcpiBufferSize));
}

using BiosItemDeathTest = BiosItemTest;

TEST_F(BiosItemDeathTest, AnOptionPastTheListIsAProgrammingError) {
  auto list =
      Decoded<BiosStringItemA>({0x04080024, std::string("List"), 0, 0, 1, std::string("A")});
  // Past-the-end indexes are not refused like conversions: they fail an assertion naming the
  // expression and its source file.
  EXPECT_DEATH(list->IndexToString(1), "index < strs_.size\\(\\), file src.norvik.BiosInterface");
}

TEST_F(BiosItemTest, GetAndSetGoThroughTheLibraryWithTheItemsId) {
  world_->values[0x04080024] = 2;
  auto list =
      Decoded<BiosStringItemA>({0x04080024, std::string("List"), 0, 0, 1, std::string("A")});

  std::int32_t value = -1;
  EXPECT_TRUE(list->Get(&value));
  EXPECT_EQ(value, 2);
  // Set reaches the library once, with the item's own id and the new value.
  EXPECT_TRUE(list->Set(1));
  const std::vector<std::pair<std::uint32_t, std::int32_t>> sets{{0x04080024, 1}};
  EXPECT_EQ(world_->sets, sets);
}

class BiosGroupTest : public BiosItemTest {
 protected:
  void SetUp() override {
    BiosItemTest::SetUp();
    // Group 4 holds a number, a boolean and a string item in that order; group 5 exists but is
    // empty; any other group is unknown to the fake, so reading it fails.
    world_->groups[4] = {
        NumberItem(1, -1, 1250, 25, 20),
        {0x04070025, std::string("Fan stop"), 0, 1},
        {0x04080024, std::string("Fan overtime"), 0, 0, 2, std::string("Off"), std::string("On")},
    };
    world_->groups[5] = {};
  }
};

TEST_F(BiosGroupTest, TheReaderWalksItemsAndBuildsTheRightKind) {
  BiosGroupReader reader;
  ASSERT_TRUE(reader.Open(4));
  std::vector<std::uint32_t> ids;
  std::vector<std::string> names;
  for (; !reader.IsDone(); reader.Next()) {
    ids.push_back(reader.ItemId());
    names.push_back(reader.CreateItem()->Name());
  }
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{0x04010001, 0x04070025, 0x04080024}));
  EXPECT_EQ(names, (std::vector<std::string>{"Voltage", "Fan stop", "Fan overtime"}));

  // After Close the reader can be opened again and starts from the first item.
  reader.Close();
  ASSERT_TRUE(reader.Open(4));
  reader.Next();
  reader.Next();
  // Two Next calls reach the third item, 0x04080024, whose bits 16-23 give kind 8.
  EXPECT_EQ(reader.ItemKind(), 8);
  EXPECT_EQ(reader.CreateItem()->IndexToString(1), "On");
}

TEST_F(BiosGroupTest, EmptyAndMissingGroups) {
  BiosGroupReader reader;
  EXPECT_TRUE(reader.Open(5));
  EXPECT_TRUE(reader.IsDone()) << "an empty group is done right after Open";
  reader.Close();
  // Group 9 is not in the fake world, so Open fails and the reader stays closed.
  EXPECT_FALSE(reader.Open(9));
  EXPECT_FALSE(reader.IsOpen());
}

TEST_F(BiosGroupTest, FindBiosItemMatchesTheWholeId) {
  EXPECT_TRUE(FindBiosItem(0x04080024));
  EXPECT_TRUE(FindBiosItem(0x04070025));
  // Same group and kind as the string item but a different low part, so it is not found.
  EXPECT_FALSE(FindBiosItem(0x04080025));
  EXPECT_FALSE(FindBiosItem(0x09080024)) << "group 9 cannot be read";
  EXPECT_FALSE(FindBiosItem(0x05000001)) << "group 5 is empty";
}

TEST_F(BiosGroupTest, WithoutTheLibraryEveryGroupIsUnreadable) {
  // A default-constructed AcpiFunctions replaces the fake's entry points, so no group can be read.
  InstallAcpiFunctions(AcpiFunctions{});
  BiosGroupReader reader;
  EXPECT_FALSE(reader.Open(4));
  EXPECT_FALSE(FindBiosItem(0x04080024));
}

using BiosGroupDeathTest = BiosGroupTest;

TEST_F(BiosGroupDeathTest, OpeningAnOpenReaderIsAProgrammingError) {
  BiosGroupReader reader;
  reader.Open(4);
  // Opening twice without Close fails an assertion on !IsOpen().
  EXPECT_DEATH(reader.Open(4), "!IsOpen\\(\\), file src.norvik.BiosInterface");
}

}  // namespace
