// The value type of automation calls: empty, signed or unsigned integer, boolean, double, wide
// string or an automation object. Conversions between them follow fixed rules (see the To...
// members) and raise EVariantError when a value does not fit, so a wrong answer from a server
// never turns silently into a number.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>

namespace core {

class IDispatchObject;

// A value that cannot be converted to the type asked for; the message says what and why.
class EVariantError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class VariantKind { Empty, Integer, Unsigned, Boolean, Double, String, Object };

class Variant {
 public:
  Variant() = default;
  Variant(int value) : value_(std::int64_t{value}) {}
  Variant(long value) : value_(std::int64_t{value}) {}
  Variant(long long value) : value_(std::int64_t{value}) {}
  Variant(unsigned value) : value_(std::uint64_t{value}) {}
  Variant(unsigned long value) : value_(std::uint64_t{value}) {}
  Variant(unsigned long long value) : value_(std::uint64_t{value}) {}
  Variant(bool value) : value_(value) {}
  Variant(double value) : value_(value) {}
  Variant(std::u16string value) : value_(std::move(value)) {}
  Variant(const char16_t* value) : value_(std::u16string(value)) {}
  // 8-bit text would otherwise become a boolean; servers speak wide strings only.
  Variant(const char*) = delete;
  Variant(std::shared_ptr<IDispatchObject> object) : value_(std::move(object)) {}

  VariantKind Kind() const { return static_cast<VariantKind>(value_.index()); }
  bool IsEmpty() const { return Kind() == VariantKind::Empty; }

  // Empty reads as 0, false, 0.0 or ""; true as 1. Numbers must fit the target range; doubles
  // round to the nearest integer (halves to even); strings must hold a whole number or a
  // decimal number, or "true"/"false" for booleans. Objects convert to nothing but objects.
  int ToInt() const;
  unsigned ToUnsigned() const;
  std::int64_t ToInt64() const;
  bool ToBool() const;
  double ToDouble() const;
  // Numbers in decimal (doubles in the shortest form that reads back the same), booleans as
  // "true"/"false".
  std::u16string ToString() const;
  // Raises EVariantError unless the variant holds an object.
  std::shared_ptr<IDispatchObject> ToObject() const;

  // How the value reads in a message: 7, 2.5, "text", true, empty, object.
  std::string Describe() const;

  friend bool operator==(const Variant&, const Variant&) = default;

 private:
  std::variant<std::monostate, std::int64_t, std::uint64_t, bool, double, std::u16string,
               std::shared_ptr<IDispatchObject>>
      value_;
};

const char* KindName(VariantKind kind);

}  // namespace core
