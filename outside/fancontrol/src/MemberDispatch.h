#pragma once
// The automation face of an object: a table of members by name (matched without regard to
// letter case), each with a fixed number of index arguments and a reader, a writer or a
// method. Whatever goes wrong inside a member becomes a failure answer naming the cause; no
// exception leaves the library.

#include "Expected.h"
#include "platform/AutomationDispatch.h"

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

class MemberDispatch : public platform::IDispatchObject {
 public:
  platform::DispatchResult Get(std::string_view member, const platform::VariantArgs& args) override;
  platform::DispatchResult Put(std::string_view member, const platform::VariantArgs& args,
                               const platform::Variant& value) override;
  platform::DispatchResult Call(std::string_view member,
                                const platform::VariantArgs& args) override;

 protected:
  using Reader = std::function<platform::Variant(const platform::VariantArgs&)>;
  using Writer = std::function<void(const platform::VariantArgs&, const platform::Variant&)>;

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
  platform::DispatchResult Answer(std::string_view name, const platform::VariantArgs& args,
                                  Handler Member::*slot, const char* kind,
                                  const std::function<platform::Variant(const Handler&)>& run);

  std::vector<Member> members_;
};

// An index argument within 0..count-1.
std::size_t IndexArgument(const platform::Variant& argument, std::size_t count);
// The value, or a Refusal with the failure's cause.
void Require(const outside::Status& status);
template <typename T>
T Require(outside::Expected<T> result) {
  if (!result) throw Refusal(result.Error());
  return std::move(result.Value());
}

}  // namespace fancontrol
