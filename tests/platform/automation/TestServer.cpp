// A server library serving one ProgID whose root answers "Greeting" and refuses the rest.
#include <cstring>

#include "core/automation/AutomationDispatch.h"

namespace {

// Answers only the Greeting property; every write and every method call fails.
class Greeter : public core::IDispatchObject {
 public:
  core::DispatchResult Get(std::string_view member, const core::VariantArgs&) override {
    if (member == "Greeting") return core::DispatchResult::Value(core::Variant(u"hello"));
    return core::DispatchResult::Failure("no member \"" + std::string(member) + "\"");
  }
  core::DispatchResult Put(std::string_view, const core::VariantArgs&,
                           const core::Variant&) override {
    return core::DispatchResult::Failure("read only");
  }
  core::DispatchResult Call(std::string_view, const core::VariantArgs&) override {
    return core::DispatchResult::Failure("no methods");
  }
};

}  // namespace

// Exported with C linkage and default visibility so the loader finds it under this exact name.
extern "C" __attribute__((visibility("default"))) core::IDispatchObject*
KelvaneCreateAutomationObject(const char* progId) {
  // Any other ProgID yields nullptr, which the loader reports as not serving that ProgID.
  return std::strcmp(progId, "Kelvane.Greeter") == 0 ? new Greeter : nullptr;
}
