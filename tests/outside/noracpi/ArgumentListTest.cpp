/*
 * Checks the binary argument lists that ArgumentListWriter builds and that WriteItemDescription
 * and WriteGroupList fill. A list is a 4-byte count followed by arguments. Each argument is a
 * 4-byte type, a 4-byte data length, and the data padded to a multiple of 4 bytes. Walk reads a
 * list back through FirstArgument, NextArgument, ArgumentType and ArgumentData, checking each
 * argument's alignment. The writer must be finished before the buffer is read, and Finish reports
 * failure when an argument did not fit.
 */
#include "ArgumentList.h"
#include "ItemDescription.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <variant>

namespace noracpi {
namespace {

using Argument = std::variant<std::int32_t, std::string>;

// Walks a list the way callers do: count, first, next, data.
std::vector<Argument> Walk(const void* buffer) {
  std::vector<Argument> arguments;
  const void* argument = FirstArgument(buffer);
  // ArgumentCount is read on each pass, and the walk stops after that many arguments whatever the
  // buffer's size.
  for (std::int32_t i = 0; i < ArgumentCount(buffer); ++i, argument = NextArgument(argument)) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(argument) % 4, 0u)
        << "argument " << i << " is not 4-byte aligned";
    if (ArgumentType(argument) == kIntegerArgument) {
      std::int32_t value;
      // memcpy reads the integer without dereferencing ArgumentData's pointer as an int32_t, so
      // only the EXPECT above reports a misaligned argument.
      std::memcpy(&value, ArgumentData(argument), sizeof value);
      arguments.emplace_back(value);
    } else {
      EXPECT_EQ(ArgumentType(argument), kTextArgument);
      // Text is read up to its NUL, so the stored length is not used here.
      arguments.emplace_back(std::string(static_cast<const char*>(ArgumentData(argument))));
    }
  }
  return arguments;
}

TEST(ArgumentList, WritesTheDocumentedBytes) {
  // alignas(4) gives the buffer the 4-byte alignment that Walk checks for every argument.
  alignas(4) std::array<unsigned char, 64> buffer{};
  ArgumentListWriter writer(buffer.data(), buffer.size());
  writer.AddInteger(-2);
  writer.AddText("abcd");
  auto used = writer.Finish();
  ASSERT_TRUE(used);
  // Little-endian bytes: type 1 with length 4 for the integer, then type 2 with length 5 for the
  // text because its NUL counts, plus 3 padding zeros to reach 8 data bytes; 4 + 12 + 16 = 32 in
  // all.
  const unsigned char expected[] = {
      2, 0, 0, 0,                                                 // count
      1, 0, 0, 0, 4, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF,             // integer -2
      2, 0, 0, 0, 5, 0, 0, 0, 'a',  'b',  'c',  'd',  0, 0, 0, 0  // text "abcd", NUL, padding
  };
  // Finish's value is the number of bytes used, here 32.
  ASSERT_EQ(used.Value(), sizeof expected);
  EXPECT_EQ(std::memcmp(buffer.data(), expected, sizeof expected), 0);
}

TEST(ArgumentList, RefusesListsThatDoNotFit) {
  alignas(4) std::array<unsigned char, 32> buffer{};
  // Only 28 of the 32 bytes are offered, and the count (4) and two integers (12 each) use all 28.
  ArgumentListWriter writer(buffer.data(), 28);
  writer.AddInteger(1);
  writer.AddInteger(2);
  writer.AddText("no room");  // would need 16 more bytes
  writer.AddInteger(3);       // fits, but the list is already broken
  // Finish fails because an earlier argument did not fit, whatever is added after it.
  EXPECT_FALSE(writer.Finish());
  // A capacity of 3 cannot hold even the 4-byte count, so an empty list fails too.
  EXPECT_FALSE(ArgumentListWriter(buffer.data(), 3).Finish());
}

TEST(ItemDescription, NumberItemCarriesBaseStepCountAndExtraTexts) {
  FirmwareItem item;
  item.id = 0x04010011;
  item.name = "Shutdown Temperature";
  item.value = 3;
  item.defaultValue = 1;
  item.mantissa = 1250;
  item.exponent = -1;
  item.step = -25;
  item.count = 4;
  item.texts = {"Disabled", "Auto"};
  alignas(4) std::array<unsigned char, 4096> buffer{};
  ArgumentListWriter writer(buffer.data(), buffer.size());
  WriteItemDescription(item, writer);
  ASSERT_TRUE(writer.Finish());
  // Order: id, name, default (1), value (3), then mantissa 1250 = 0x4E2 in the low 24 bits with
  // exponent -1 as 0xFF in the top byte, step -25 as the 24-bit pattern 0xFFFFE7, count, and
  // finally the number of extra texts followed by the texts.
  std::vector<Argument> expected = {0x04010011,
                                    "Shutdown Temperature",
                                    1,
                                    3,
                                    static_cast<std::int32_t>(0xFF0004E2),
                                    0xFFFFE7,
                                    4,
                                    2,
                                    "Disabled",
                                    "Auto"};
  EXPECT_EQ(Walk(buffer.data()), expected);

  item.texts.clear();  // without extra texts the list ends at the count
  ArgumentListWriter plain(buffer.data(), buffer.size());
  WriteItemDescription(item, plain);
  ASSERT_TRUE(plain.Finish());
  // Seven arguments remain: id, name, default, value, packed mantissa and exponent, step and
  // count, with no zero text count written.
  EXPECT_EQ(Walk(buffer.data()).size(), 7u);
}

TEST(ItemDescription, StringAndBooleanItemsAndGroupLists) {
  FirmwareItem overtime{.id = 0x04080024,
                        .type = ItemType::String,
                        .name = "Fan Overtime",
                        .value = 2,
                        .texts = {"Disabled", "1 Minute", "3 Minutes"}};
  FirmwareItem stop{
      .id = 0x04070025, .type = ItemType::Boolean, .name = "Fan Stop", .value = 1, .texts = {}};
  alignas(4) std::array<unsigned char, 4096> buffer{};

  // The buffer is reused; each writer starts at its front, and Walk reads only as many arguments
  // as the new count gives.
  ArgumentListWriter string(buffer.data(), buffer.size());
  WriteItemDescription(overtime, string);
  ASSERT_TRUE(string.Finish());
  // A string item has no number fields: default (0 because none is set) and value are followed by
  // the option count and the options.
  EXPECT_EQ(Walk(buffer.data()), (std::vector<Argument>{0x04080024, "Fan Overtime", 0, 2, 3,
                                                        "Disabled", "1 Minute", "3 Minutes"}));

  ArgumentListWriter boolean(buffer.data(), buffer.size());
  WriteItemDescription(stop, boolean);
  ASSERT_TRUE(boolean.Finish());
  // A boolean item ends at its value, with no option count or texts.
  EXPECT_EQ(Walk(buffer.data()), (std::vector<Argument>{0x04070025, "Fan Stop", 0, 1}));

  ArgumentListWriter list(buffer.data(), buffer.size());
  // A group list holds only the item ids, in the group's order.
  WriteGroupList(ItemGroup{4, {overtime, stop}}, list);
  ASSERT_TRUE(list.Finish());
  EXPECT_EQ(Walk(buffer.data()), (std::vector<Argument>{0x04080024, 0x04070025}));
}

}  // namespace
}  // namespace noracpi
