// The server side of automation objects: the interface every object of a server library
// implements, and the one C entry point such a library exports to create its root object.
// Calls answer with a value or the cause of the failure, never with an exception, so nothing
// unwinds across the library boundary; the client names the object and member around the cause.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/automation/Variant.h"

namespace core {

using VariantArgs = std::vector<Variant>;

// A member's answer: a value (empty for members that give nothing back) or a failure cause.
class DispatchResult {
 public:
  static DispatchResult Value(Variant value) {
    DispatchResult result;
    result.value_ = std::move(value);
    return result;
  }
  static DispatchResult Done() { return DispatchResult(); }
  static DispatchResult Failure(std::string cause) {
    DispatchResult result;
    result.cause_ = std::move(cause);
    return result;
  }

  bool Failed() const { return !cause_.empty(); }
  const Variant& GetValue() const { return value_; }
  const std::string& Cause() const { return cause_; }

 private:
  DispatchResult() = default;
  Variant value_;
  std::string cause_;
};

// An object reached by member name. Member names match without regard to letter case.
class IDispatchObject {
 public:
  virtual ~IDispatchObject() = default;
  virtual DispatchResult Get(std::string_view member, const VariantArgs& args) = 0;
  virtual DispatchResult Put(std::string_view member, const VariantArgs& args,
                             const Variant& value) = 0;
  virtual DispatchResult Call(std::string_view member, const VariantArgs& args) = 0;
};

// The entry point of a server library: the root object for progId (UTF-8), or null when the
// library serves no such ProgID. The caller owns the object.
constexpr char kAutomationEntryPoint[] = "KelvaneCreateAutomationObject";
using AutomationEntryPoint = IDispatchObject* (*)(const char* progId);

}  // namespace core
