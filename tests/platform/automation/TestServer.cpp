// A server library serving one ProgID whose root answers "Greeting" and refuses the rest.
#include <cstring>

#include "platform/AutomationDispatch.h"

namespace {

class Greeter : public platform::IDispatchObject {
 public:
  platform::DispatchResult Get(std::string_view member, const platform::VariantArgs&) override {
    if (member == "Greeting") return platform::DispatchResult::Value(platform::Variant(u"hello"));
    return platform::DispatchResult::Failure("no member \"" + std::string(member) + "\"");
  }
  platform::DispatchResult Put(std::string_view, const platform::VariantArgs&,
                               const platform::Variant&) override {
    return platform::DispatchResult::Failure("read only");
  }
  platform::DispatchResult Call(std::string_view, const platform::VariantArgs&) override {
    return platform::DispatchResult::Failure("no methods");
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) platform::IDispatchObject*
KelvaneCreateAutomationObject(const char* progId) {
  return std::strcmp(progId, "Kelvane.Greeter") == 0 ? new Greeter : nullptr;
}
