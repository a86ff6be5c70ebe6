/*
 * Checks core::Variant's conversions to int, unsigned, bool, double and string against a table.
 * Each row lists every target's expected result, or marks the conversion as refused. A second test
 * checks that a refusal names the source kind, the value, the target and the reason. Rounding,
 * range limits and numeric parsing of strings are covered row by row.
 */
#include "core/automation/Variant.h"
#include "platform/Types.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include "core/automation/AutomationDispatch.h"

namespace platform {
namespace {

// One conversion: the source, then the expected result of each target, or nothing when the
// conversion must be refused.
struct Conversion {
  // Used only as the SCOPED_TRACE label for the row.
  const char* name;
  core::Variant value;
  std::optional<int> asInt;
  std::optional<unsigned> asUnsigned;
  std::optional<bool> asBool;
  std::optional<double> asDouble;
  std::optional<UnicodeString> asString;
};

// A dispatch object that does nothing, used only to build an object-kind variant.
class Nobody : public core::IDispatchObject {
 public:
  core::DispatchResult Get(std::string_view, const core::VariantArgs&) override {
    return core::DispatchResult::Done();
  }
  core::DispatchResult Put(std::string_view, const core::VariantArgs&,
                           const core::Variant&) override {
    return core::DispatchResult::Done();
  }
  core::DispatchResult Call(std::string_view, const core::VariantArgs&) override {
    return core::DispatchResult::Done();
  }
};

TEST(VariantTest, ConversionTable) {
  const std::nullopt_t no = std::nullopt;
  // Doubles round to the nearest integer with halves to even: 2.5 gives 2, -3.7 gives -4 and the
  // string "1.5" gives 2. The spaces around " 42 " are ignored when converting to a number but
  // kept by ToString.
  const Conversion table[] = {
      {"empty", core::Variant(), 0, 0u, false, 0.0, u""},
      {"int", core::Variant(-7), -7, no, true, -7.0, u"-7"},
      {"zero", core::Variant(0), 0, 0u, false, 0.0, u"0"},
      {"unsigned", core::Variant(200u), 200, 200u, true, 200.0, u"200"},
      {"unsigned beyond int", core::Variant(3000000000u), no, 3000000000u, true, 3e9,
       u"3000000000"},
      {"int64 beyond unsigned", core::Variant(5000000000LL), no, no, true, 5e9, u"5000000000"},
      {"true", core::Variant(true), 1, 1u, true, 1.0, u"true"},
      {"false", core::Variant(false), 0, 0u, false, 0.0, u"false"},
      {"double rounds half to even", core::Variant(2.5), 2, 2u, true, 2.5, u"2.5"},
      {"double rounds", core::Variant(-3.7), -4, no, true, -3.7, u"-3.7"},
      {"double too large", core::Variant(1e12), no, no, true, 1e12, u"1e+12"},
      {"numeric string", core::Variant(u" 42 "), 42, 42u, true, 42.0, u" 42 "},
      {"decimal string", core::Variant(u"1.5"), 2, 2u, true, 1.5, u"1.5"},
      {"word string", core::Variant(u"abc"), no, no, no, no, u"abc"},
      {"boolean string", core::Variant(u"False"), no, no, false, no, u"False"},
      {"empty string", core::Variant(u""), no, no, no, no, u""},
      {"object", core::Variant(std::make_shared<Nobody>()), no, no, no, no, no},
  };
  for (const Conversion& c : table) {
    SCOPED_TRACE(c.name);
    // The lambda is generic over each target type: a present expectation must equal the result,
    // and an absent one must throw EVariantError.
    auto check = [](auto expected, auto convert) {
      if (expected) {
        EXPECT_EQ(convert(), *expected);
      } else {
        EXPECT_THROW(convert(), core::EVariantError);
      }
    };
    check(c.asInt, [&] { return c.value.ToInt(); });
    check(c.asUnsigned, [&] { return c.value.ToUnsigned(); });
    check(c.asBool, [&] { return c.value.ToBool(); });
    check(c.asDouble, [&] { return c.value.ToDouble(); });
    // An absent string expectation is enforced as a throw only for objects, and the object row is
    // the only one that leaves it absent.
    if (c.asString) {
      EXPECT_EQ(c.value.ToString(), *c.asString);
    } else if (c.value.Kind() == core::VariantKind::Object) {
      EXPECT_THROW(c.value.ToString(), core::EVariantError);
    }
  }
}

TEST(VariantTest, RefusalNamesValueAndTarget) {
  try {
    core::Variant(u"abc").ToInt();
    FAIL() << "no error";
  } catch (const core::EVariantError& error) {
    // The message gives the source kind, the quoted value, "cannot be converted to", the target
    // and then the reason.
    EXPECT_STREQ(error.what(), "string \"abc\" cannot be converted to integer: not a number");
  }
  try {
    core::Variant(-1).ToUnsigned();
    FAIL() << "no error";
  } catch (const core::EVariantError& error) {
    EXPECT_STREQ(error.what(), "integer -1 cannot be converted to unsigned integer: out of range");
  }
  EXPECT_THROW(core::Variant(7).ToObject(), core::EVariantError);
  // NaN has no integer value, so the conversion is refused.
  EXPECT_THROW(core::Variant(std::numeric_limits<double>::quiet_NaN()).ToInt(),
               core::EVariantError);
}

}  // namespace
}  // namespace platform
