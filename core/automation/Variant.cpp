/*
 * Implements the conversions of Variant. Each To... member switches on the held kind and parses
 * strings through ParseNumber, after Trimmed strips spaces and tabs. A value that does not fit is
 * reported by throwing EVariantError from CannotConvert, whose message is built from KindName and
 * Describe. ToInt and ToUnsigned reuse ToInt64, so they share its rounding and string rules and
 * add their own range checks.
 */
#include "core/automation/Variant.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "core/support/TextConversion.h"

namespace core {
namespace {

// Never returns; the message reads, for example, "double 1e+30 cannot be converted to integer: out
// of range".
[[noreturn]] void CannotConvert(const Variant& value, const char* target,
                                const char* why = nullptr) {
  std::string message = KindName(value.Kind());
  message += " " + value.Describe() + " cannot be converted to " + target;
  if (why != nullptr) message += std::string(": ") + why;
  throw EVariantError(message);
}

// Converts to UTF-8 before trimming and strips only spaces and tabs from both ends; text made only
// of those gives an empty string.
std::string Trimmed(const std::u16string& text) {
  std::string utf8 = Utf16ToUtf8(text);
  auto first = utf8.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  auto last = utf8.find_last_not_of(" \t");
  return utf8.substr(first, last - first + 1);
}

// A whole number, or a decimal number rounded to the nearest whole number.
std::optional<long double> ParseNumber(const std::u16string& text) {
  std::string word = Trimmed(text);
  if (word.empty()) return std::nullopt;
  double value = 0;
  // The whole trimmed text must parse as a finite double, so a trailing character, a leading plus
  // sign or "inf" makes it no number.
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
    return std::nullopt;
  std::int64_t whole = 0;
  // Parsed a second time as a 64-bit integer so that a whole number is taken from its digits, not
  // from the double; "2.5" stops at the dot and keeps the unrounded value 2.5.
  auto [wholeEnd, wholeError] = std::from_chars(word.data(), word.data() + word.size(), whole);
  if (wholeError == std::errc() && wholeEnd == word.data() + word.size())
    return static_cast<long double>(whole);
  return static_cast<long double>(value);
}

}  // namespace

const char* KindName(VariantKind kind) {
  switch (kind) {
    case VariantKind::Empty:
      return "empty";
    case VariantKind::Integer:
      return "integer";
    case VariantKind::Unsigned:
      return "unsigned integer";
    case VariantKind::Boolean:
      return "boolean";
    case VariantKind::Double:
      return "double";
    case VariantKind::String:
      return "string";
    case VariantKind::Object:
      return "object";
  }
  // Reached only for a kind value outside the enumeration.
  return "value";
}

// Strings are quoted so that an empty or blank string stays visible in a message.
std::string Variant::Describe() const {
  switch (Kind()) {
    case VariantKind::Empty:
      return "(empty)";
    case VariantKind::String:
      return "\"" + Utf16ToUtf8(std::get<std::u16string>(value_)) + "\"";
    case VariantKind::Object:
      return "(object)";
    default:
      return Utf16ToUtf8(ToString());
  }
}

std::int64_t Variant::ToInt64() const {
  constexpr long double kLowest =
      static_cast<long double>(std::numeric_limits<std::int64_t>::min());
  constexpr long double kHighest =
      static_cast<long double>(std::numeric_limits<std::int64_t>::max());
  // Rounds before checking the range; in the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  auto fromReal = [this](long double real) -> std::int64_t {
    long double rounded = std::nearbyintl(real);
    if (!(rounded >= kLowest && rounded < kHighest))
      CannotConvert(*this, "integer", "out of range");
    return static_cast<std::int64_t>(rounded);
  };
  switch (Kind()) {
    case VariantKind::Empty:
      return 0;
    case VariantKind::Integer:
      return std::get<std::int64_t>(value_);
    case VariantKind::Unsigned: {
      std::uint64_t value = std::get<std::uint64_t>(value_);
      // Values above the signed maximum, such as 2^63, have no int64 form and are refused.
      if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        CannotConvert(*this, "integer", "out of range");
      return static_cast<std::int64_t>(value);
    }
    case VariantKind::Boolean:
      return std::get<bool>(value_) ? 1 : 0;
    case VariantKind::Double: {
      double value = std::get<double>(value_);
      if (!std::isfinite(value)) CannotConvert(*this, "integer", "not a finite number");
      return fromReal(value);
    }
    case VariantKind::String: {
      auto number = ParseNumber(std::get<std::u16string>(value_));
      if (!number) CannotConvert(*this, "integer", "not a number");
      return fromReal(*number);
    }
    case VariantKind::Object:
      break;
  }
  // Objects reach this throw.
  CannotConvert(*this, "integer");
}

// Narrows the result of ToInt64, so strings and doubles are rounded there first; 3000000000 passes
// ToInt64 and is refused here.
int Variant::ToInt() const {
  std::int64_t value = ToInt64();
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    CannotConvert(*this, "integer", "out of range");
  return static_cast<int>(value);
}

unsigned Variant::ToUnsigned() const {
  // Unsigned values and objects are handled before ToInt64 so that their messages name the
  // unsigned target; everything else goes through ToInt64, where -1 passes and is then refused
  // below.
  if (Kind() == VariantKind::Unsigned) {
    std::uint64_t value = std::get<std::uint64_t>(value_);
    if (value > std::numeric_limits<unsigned>::max())
      CannotConvert(*this, "unsigned integer", "out of range");
    return static_cast<unsigned>(value);
  }
  if (Kind() == VariantKind::Object) CannotConvert(*this, "unsigned integer");
  std::int64_t value = ToInt64();
  if (value < 0 || value > std::numeric_limits<unsigned>::max())
    CannotConvert(*this, "unsigned integer", "out of range");
  return static_cast<unsigned>(value);
}

bool Variant::ToBool() const {
  switch (Kind()) {
    case VariantKind::Empty:
      return false;
    case VariantKind::Integer:
      return std::get<std::int64_t>(value_) != 0;
    case VariantKind::Unsigned:
      return std::get<std::uint64_t>(value_) != 0;
    case VariantKind::Boolean:
      return std::get<bool>(value_);
    case VariantKind::Double:
      return std::get<double>(value_) != 0.0;
    case VariantKind::String: {
      // Letter case and surrounding spaces are ignored for the two words, so " TRUE " is true; any
      // other text must be a number, so "0.0" is false and "yes" throws.
      std::string word = Trimmed(std::get<std::u16string>(value_));
      for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (word == "true") return true;
      if (word == "false") return false;
      auto number = ParseNumber(std::get<std::u16string>(value_));
      if (!number) CannotConvert(*this, "boolean", "neither true, false nor a number");
      return *number != 0;
    }
    case VariantKind::Object:
      break;
  }
  CannotConvert(*this, "boolean");
}

double Variant::ToDouble() const {
  switch (Kind()) {
    case VariantKind::Empty:
      return 0.0;
    case VariantKind::Integer:
      return static_cast<double>(std::get<std::int64_t>(value_));
    case VariantKind::Unsigned:
      // Integers above 2^53 may not be exact as a double.
      return static_cast<double>(std::get<std::uint64_t>(value_));
    case VariantKind::Boolean:
      return std::get<bool>(value_) ? 1.0 : 0.0;
    case VariantKind::Double:
      return std::get<double>(value_);
    case VariantKind::String: {
      auto number = ParseNumber(std::get<std::u16string>(value_));
      if (!number) CannotConvert(*this, "double", "not a number");
      // The parsed long double is narrowed back to double; a whole-number string keeps its integer
      // value until this cast.
      return static_cast<double>(*number);
    }
    case VariantKind::Object:
      break;
  }
  CannotConvert(*this, "double");
}

std::u16string Variant::ToString() const {
  switch (Kind()) {
    case VariantKind::Empty:
      return {};
    case VariantKind::Integer:
      return Utf8ToUtf16(std::to_string(std::get<std::int64_t>(value_)));
    case VariantKind::Unsigned:
      return Utf8ToUtf16(std::to_string(std::get<std::uint64_t>(value_)));
    case VariantKind::Boolean:
      return std::get<bool>(value_) ? u"true" : u"false";
    case VariantKind::Double: {
      // Shortest form that reads back the same, such as 0.1 for 0.1; the buffer is far longer than
      // such a form, and a failed conversion would give an empty string.
      char buffer[64];
      auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(value_));
      return Utf8ToUtf16(std::string_view(buffer, error == std::errc() ? end - buffer : 0));
    }
    case VariantKind::String:
      return std::get<std::u16string>(value_);
    case VariantKind::Object:
      break;
  }
  CannotConvert(*this, "string");
}

std::shared_ptr<IDispatchObject> Variant::ToObject() const {
  // The returned pointer shares ownership with the variant.
  if (Kind() != VariantKind::Object) CannotConvert(*this, "object");
  return std::get<std::shared_ptr<IDispatchObject>>(value_);
}

}  // namespace core
