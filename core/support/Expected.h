#pragma once
// A value or the reason there is none. The outside libraries turn run-time failures into these
// and print the reason at their C boundary.

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace core {

struct Failure {
  std::string message;
};

template <typename T>
class Expected {
 public:
  Expected(T value) : state_(std::move(value)) {}
  Expected(Failure failure) : state_(std::move(failure)) {}

  bool HasValue() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return HasValue(); }

  const T& Value() const {
    assert(HasValue());
    return std::get<T>(state_);
  }
  T& Value() {
    assert(HasValue());
    return std::get<T>(state_);
  }
  const std::string& Error() const {
    assert(!HasValue());
    return std::get<Failure>(state_).message;
  }

 private:
  std::variant<T, Failure> state_;
};

// For operations that give nothing back but can fail.
struct Done {};
using Status = Expected<Done>;

}  // namespace core
