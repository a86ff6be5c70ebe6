#pragma once
// The automation face of an object: a table of members by name (matched without regard to
// letter case), each with a fixed number of index arguments and a reader, a writer or a
// method. Whatever goes wrong inside a member becomes a failure answer naming the cause; no
// exception leaves the library.

#include "core/support/Expected.h"
#include "core/automation/AutomationDispatch.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fancontrol {

// A member refusing its arguments or its value; the message is the cause the caller sees.
class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MemberDispatch : public core::IDispatchObject {
 public:
  core::DispatchResult Get(std::string_view member, const core::VariantArgs& args) override;
  core::DispatchResult Put(std::string_view member, const core::VariantArgs& args,
                           const core::Variant& value) override;
  core::DispatchResult Call(std::string_view member, const core::VariantArgs& args) override;

 protected:
  using Reader = std::function<core::Variant(const core::VariantArgs&)>;
  using Writer = std::function<void(const core::VariantArgs&, const core::Variant&)>;

  void AddProperty(std::string name, std::size_t argumentCount, Reader read, Writer write = {});
  void AddMethod(std::string name, std::size_t argumentCount, Reader call);

 private:
  struct Member {
    std::string name;
    std::size_t argumentCount = 0;
    Reader read;
    Writer write;
    Reader call;
  };
  const Member* Find(std::string_view name) const;
  template <typename Handler>
  core::DispatchResult Answer(std::string_view name, const core::VariantArgs& args,
                              Handler Member::*slot, const char* kind,
                              const std::function<core::Variant(const Handler&)>& run);

  std::vector<Member> members_;
};

// An index argument within 0..count-1.
std::size_t IndexArgument(const core::Variant& argument, std::size_t count);
// The value, or a Refusal with the failure's cause.
void Require(const core::Status& status);
template <typename T>
T Require(core::Expected<T> result) {
  if (!result) throw Refusal(result.Error());
  return std::move(result.Value());
}

}  // namespace fancontrol
