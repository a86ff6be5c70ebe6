#include "platform/Variant.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "platform/AutomationDispatch.h"

namespace platform {
namespace {

// One conversion: the source, then the expected result of each target, or nothing when the
// conversion must be refused.
struct Conversion {
  const char* name;
  Variant value;
  std::optional<int> asInt;
  std::optional<unsigned> asUnsigned;
  std::optional<bool> asBool;
  std::optional<double> asDouble;
  std::optional<UnicodeString> asString;
};

class Nobody : public IDispatchObject {
 public:
  DispatchResult Get(std::string_view, const VariantArgs&) override {
    return DispatchResult::Done();
  }
  DispatchResult Put(std::string_view, const VariantArgs&, const Variant&) override {
    return DispatchResult::Done();
  }
  DispatchResult Call(std::string_view, const VariantArgs&) override {
    return DispatchResult::Done();
  }
};

TEST(VariantTest, ConversionTable) {
  const std::nullopt_t no = std::nullopt;
  const Conversion table[] = {
      {"empty", Variant(), 0, 0u, false, 0.0, u""},
      {"int", Variant(-7), -7, no, true, -7.0, u"-7"},
      {"zero", Variant(0), 0, 0u, false, 0.0, u"0"},
      {"unsigned", Variant(200u), 200, 200u, true, 200.0, u"200"},
      {"unsigned beyond int", Variant(3000000000u), no, 3000000000u, true, 3e9, u"3000000000"},
      {"int64 beyond unsigned", Variant(5000000000LL), no, no, true, 5e9, u"5000000000"},
      {"true", Variant(true), 1, 1u, true, 1.0, u"true"},
      {"false", Variant(false), 0, 0u, false, 0.0, u"false"},
      {"double rounds half to even", Variant(2.5), 2, 2u, true, 2.5, u"2.5"},
      {"double rounds", Variant(-3.7), -4, no, true, -3.7, u"-3.7"},
      {"double too large", Variant(1e12), no, no, true, 1e12, u"1e+12"},
      {"numeric string", Variant(u" 42 "), 42, 42u, true, 42.0, u" 42 "},
      {"decimal string", Variant(u"1.5"), 2, 2u, true, 1.5, u"1.5"},
      {"word string", Variant(u"abc"), no, no, no, no, u"abc"},
      {"boolean string", Variant(u"False"), no, no, false, no, u"False"},
      {"empty string", Variant(u""), no, no, no, no, u""},
      {"object", Variant(std::make_shared<Nobody>()), no, no, no, no, no},
  };
  for (const Conversion& c : table) {
    SCOPED_TRACE(c.name);
    auto check = [](auto expected, auto convert) {
      if (expected) {
        EXPECT_EQ(convert(), *expected);
      } else {
        EXPECT_THROW(convert(), EVariantError);
      }
    };
    check(c.asInt, [&] { return c.value.ToInt(); });
    check(c.asUnsigned, [&] { return c.value.ToUnsigned(); });
    check(c.asBool, [&] { return c.value.ToBool(); });
    check(c.asDouble, [&] { return c.value.ToDouble(); });
    if (c.asString) {
      EXPECT_EQ(c.value.ToString(), *c.asString);
    } else if (c.value.Kind() == VariantKind::Object) {
      EXPECT_THROW(c.value.ToString(), EVariantError);
    }
  }
}

TEST(VariantTest, RefusalNamesValueAndTarget) {
  try {
    Variant(u"abc").ToInt();
    FAIL() << "no error";
  } catch (const EVariantError& error) {
    EXPECT_STREQ(error.what(), "string \"abc\" cannot be converted to integer: not a number");
  }
  try {
    Variant(-1).ToUnsigned();
    FAIL() << "no error";
  } catch (const EVariantError& error) {
    EXPECT_STREQ(error.what(), "integer -1 cannot be converted to unsigned integer: out of range");
  }
  EXPECT_THROW(Variant(7).ToObject(), EVariantError);
  EXPECT_THROW(Variant(std::numeric_limits<double>::quiet_NaN()).ToInt(), EVariantError);
}

}  // namespace
}  // namespace platform
