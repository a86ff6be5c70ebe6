// Automation objects reached by member name: create one by ProgID, then get, put and call its
// members with variant arguments. Every failure (no registration, a library that does not load
// or lacks the entry point, an unknown member, wrong arguments, a refusal by the server) raises
// EOleError whose message names the object path, the member and the cause, e.g.
//   FanControlManager.Controls.Item(7): index out of range (0..6)
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/automation/AutomationDispatch.h"
#include "platform/Registry.h"
#include "core/automation/Variant.h"

namespace platform {

class EOleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A handle on a server object together with the path it was reached by (for messages).
class OleObject {
 public:
  OleObject(std::shared_ptr<core::IDispatchObject> object, std::string path);

  core::Variant Get(std::string_view member, const core::VariantArgs& args = {}) const;
  // Get for members whose value is an object; raises when it is not one.
  OleObject GetObject(std::string_view member, const core::VariantArgs& args = {}) const;
  void Put(std::string_view member, const core::Variant& value) const;
  void Put(std::string_view member, const core::VariantArgs& args,
           const core::Variant& value) const;
  core::Variant Call(std::string_view member, const core::VariantArgs& args = {}) const;

  // The object as an argument of another call.
  core::Variant AsVariant() const { return core::Variant(object_); }
  const std::string& Path() const { return path_; }

 private:
  std::string MemberPath(std::string_view member, const core::VariantArgs& args) const;
  core::Variant Checked(const core::DispatchResult& result, std::string_view member,
                        const core::VariantArgs& args) const;

  std::shared_ptr<core::IDispatchObject> object_;
  std::string path_;
};

// Looks the ProgID up (see AutomationRegistration.h), loads its server library from the program
// folder and creates the root object. The library stays loaded for the rest of the process,
// since its objects may outlive every handle the caller keeps.
OleObject CreateOleObject(const UnicodeString& progId);
OleObject CreateOleObject(const UnicodeString& progId, TRegistry& registry);

}  // namespace platform
