/*
 * Tests the model-store reader against the test data store: choosing a board entry by name, then
 * reading its elements as text, attribute lists or integers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/StrToInt.h"
#include "system/XMLParse.h"

namespace {

const UnicodeString kStore = u"" KELVANE_TEST_DATA_DIR "/ModelStore.xml";

class XMLParseTest : public ::testing::Test {
 protected:
  // Open gives false here, where the store exists, and true for a missing store.
  void SetUp() override { EXPECT_FALSE(reader_.Open(kStore, u"ModelStore")); }
  XMLParse reader_;
};

TEST_F(XMLParseTest, TheFirstEntryWithExactlyTheNameWins) {
  ASSERT_TRUE(reader_.SelectModel({u"Model"}, u"VANTARA VKA R2.0"));
  EXPECT_EQ(reader_.GetValue(u"ModelName"), u"VKA R2.0") << "first entry, first element";
  EXPECT_EQ(reader_.GetValue(u"FanControl"), u"3");

  // Case, a trailing space, a prefix and the empty name all miss.
  for (const UnicodeString name : {u"vantara vka r2.0", u"VANTARA VKA R2.0 ", u"VANTARA", u""}) {
    EXPECT_FALSE(reader_.SelectModel({u"Model"}, name));
    // A miss leaves nothing selected, even after an earlier hit.
    EXPECT_EQ(reader_.GetValue(u"ModelName"), u"0") << "nothing selected after a miss";
  }
}

TEST_F(XMLParseTest, MissingEmptyAndNonTextElementsReadAsZero) {
  ASSERT_TRUE(reader_.SelectModel({u"Model"}, u"VANTARA VKB"));
  // Empty, missing and attribute-only elements read "0", as they do with nothing selected.
  EXPECT_EQ(reader_.GetValue(u"ModelName"), u"0") << "empty element";
  EXPECT_EQ(reader_.GetValue(u"FanControl"), u"0") << "missing element";
  EXPECT_EQ(reader_.GetValue(u"FanPos"), u"0") << "attributes only";
  EXPECT_TRUE(reader_.GetAttributes(u"MB_Map").empty());
}

TEST_F(XMLParseTest, AttributesComeInDocumentOrderWhateverTheirNames) {
  ASSERT_TRUE(reader_.SelectModel({u"Model"}, u"VANTARA VKA R2.0"));
  const std::vector<UnicodeString> sensor = reader_.GetAttributes(u"Sensor");
  EXPECT_EQ(sensor, (std::vector<UnicodeString>{u"10", u"20", u"30", u"40"}));
  // An element's text is read apart from its attributes: Sensor's text is 2 while its attributes
  // are 10..40.
  EXPECT_EQ(StrToInt(reader_.GetValue(u"Sensor")), 2);
  EXPECT_TRUE(reader_.GetAttributes(u"FanPos").empty());
  const std::vector<UnicodeString> map = reader_.GetAttributes(u"MB_Map");
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(StrToInt(map[0]), 16);
  EXPECT_EQ(StrToInt(map[1]), -4);

  ASSERT_TRUE(reader_.SelectModel({u"Model"}, u"VANTARA VKB"));
  EXPECT_EQ(reader_.GetAttributes(u"FanPos"), (std::vector<UnicodeString>{u"1", u"2", u"3", u"4"}));
  // GetIntegerAttributes parses the same values GetAttributes returns, in the same order.
  EXPECT_EQ(reader_.GetIntegerAttributes(u"FanPos"), (std::vector<int>{1, 2, 3, 4}));
  try {
    reader_.GetIntegerValue(u"Sensor");
    FAIL() << "no exception";
  } catch (const EConvertError& error) {
    const std::string message = error.what();
    // The message puts the file, the selected board and the element before StrToInt's own text.
    EXPECT_NE(message.find("ModelStore.xml: board \"VANTARA VKB\", element Sensor: 'abc' is not a "
                           "valid integer value"),
              std::string::npos)
        << message;
  }
}

TEST(XMLParseFiles, AMissingStoreIsAnEmptyDocument) {
  XMLParse reader;
  // A missing store opens as an empty document: nothing to select, every read empty or "0".
  EXPECT_TRUE(reader.Open(u"" KELVANE_TEST_DATA_DIR "/NoSuchStore.xml", u"ModelStore"));
  EXPECT_FALSE(reader.SelectModel({u"Model"}, u"VANTARA VKB"));
  EXPECT_EQ(reader.GetValue(u"ModelName"), u"0");
  EXPECT_TRUE(reader.GetAttributes(u"Sensor").empty());
}

TEST(XMLParseFiles, AMalformedStoreNamesTheFileAndLine) {
  XMLParse reader;
  try {
    reader.Open(u"" KELVANE_TEST_DATA_DIR "/Broken.xml", u"ModelStore");
    FAIL() << "no exception";
  } catch (const EXmlParseError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("Broken.xml: line 4,"), std::string::npos) << message;
  }
  // After a parse error the reader keeps no part of the broken store.
  EXPECT_FALSE(reader.SelectModel({u"Model"}, u"X")) << "nothing half-loaded";
}

}  // namespace
