// A fan control service that is reached but fails: the manager answers, its control collection
// fails every call, as a service that stopped after it was found would.
#include <cstring>
#include <memory>
#include <string>

#include "core/automation/AutomationDispatch.h"

namespace {

using core::DispatchResult;
using core::Variant;
using core::VariantArgs;

// The one failure text every failing call returns; the start-up messages expected for
// Controls.Item(2) and Controls.Count end with it.
constexpr char kCause[] = "the fan control service stopped answering";

// Refuses every get, put and call, whatever the member or arguments, so anything reached through
// the collection fails.
class FailingControls : public core::IDispatchObject {
 public:
  DispatchResult Get(std::string_view, const VariantArgs&) override {
    return DispatchResult::Failure(kCause);
  }
  DispatchResult Put(std::string_view, const VariantArgs&, const Variant&) override {
    return DispatchResult::Failure(kCause);
  }
  DispatchResult Call(std::string_view, const VariantArgs&) override {
    return DispatchResult::Failure(kCause);
  }
};

// Answers just enough for the manager to be created and its collection fetched; every other
// member, put and call fails with kCause.
class Manager : public core::IDispatchObject {
 public:
  DispatchResult Get(std::string_view member, const VariantArgs&) override {
    if (member == "ConstraintType") return DispatchResult::Value(Variant(1));
    // Each read of Controls hands out a fresh failing collection held by a shared pointer.
    if (member == "Controls")
      return DispatchResult::Value(Variant(std::make_shared<FailingControls>()));
    return DispatchResult::Failure(kCause);
  }
  DispatchResult Put(std::string_view, const VariantArgs&, const Variant&) override {
    return DispatchResult::Failure(kCause);
  }
  DispatchResult Call(std::string_view, const VariantArgs&) override {
    return DispatchResult::Failure(kCause);
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) core::IDispatchObject*
KelvaneCreateAutomationObject(const char* progId) {
  // Only the exact fan control manager prog id gets a new Manager; any other id gets null.
  return std::strcmp(progId, "NorvikFanControlService.FanControlManager") == 0 ? new Manager
                                                                               : nullptr;
}
