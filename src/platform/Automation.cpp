/*
 * Creates automation objects by ProgID and wraps them for checked member access. CreateOleObject
 * finds the server library through the registry, loads its entry point once per path and asks it
 * for the root object. Each OleObject carries a path such as Root.Member(args), so a failing Get,
 * Put or Call throws an EOleError that names where it failed.
 */
#include "platform/Automation.h"

#include <map>
#include <mutex>
#include <utility>

#include "platform/AutomationRegistration.h"
#include "platform/DynamicLibrary.h"
#include "core/support/TextConversion.h"

namespace platform {
namespace {

// The object name a ProgID's root goes by in messages: the part after the last dot.
std::string RootName(const UnicodeString& progId) {
  std::string id = core::Utf16ToUtf8(progId);
  auto dot = id.rfind('.');
  // A ProgID "A.B.C" gives "C"; one with no dot is used whole.
  return dot == std::string::npos ? id : id.substr(dot + 1);
}

// Entry points of the server libraries loaded so far, by library path.
core::AutomationEntryPoint LoadEntryPoint(const std::filesystem::path& library,
                                          std::string& problem) {
  // The mutex serialises lookups and loads, so two threads asking for the same library load it
  // only once.
  static std::mutex lock;
  static std::map<std::filesystem::path, core::AutomationEntryPoint> loaded;
  std::lock_guard guard(lock);
  if (auto found = loaded.find(library); found != loaded.end()) return found->second;
  DynamicLibrary server(library);
  if (!server.IsLoaded()) {
    problem = "cannot load " + library.string() + ": " + server.Error();
    return nullptr;
  }
  auto entry = server.Function<core::AutomationEntryPoint>(core::kAutomationEntryPoint);
  if (entry == nullptr) {
    problem = library.string() + " has no entry point " + core::kAutomationEntryPoint;
    return nullptr;
  }
  // Only a library that has the entry point is kept loaded and cached. A failure is not cached, so
  // the next request tries that library again.
  server.KeepLoaded();
  loaded.emplace(library, entry);
  return entry;
}

}  // namespace

OleObject::OleObject(std::shared_ptr<core::IDispatchObject> object, std::string path)
    : object_(std::move(object)), path_(std::move(path)) {
  // Every OleObject holds a non-null object, so member calls need no null check.
  if (object_ == nullptr) throw EOleError(path_ + ": no object");
}

std::string OleObject::MemberPath(std::string_view member, const core::VariantArgs& args) const {
  std::string path = path_ + "." + std::string(member);
  if (args.empty()) return path;
  path += "(";
  // Each argument adds its Describe text, separated by commas. Member "Item" with two arguments on
  // path "Root" gives Root.Item(first, second).
  for (std::size_t i = 0; i < args.size(); ++i) path += (i > 0 ? ", " : "") + args[i].Describe();
  return path + ")";
}

core::Variant OleObject::Checked(const core::DispatchResult& result, std::string_view member,
                                 const core::VariantArgs& args) const {
  if (result.Failed()) throw EOleError(MemberPath(member, args) + ": " + result.Cause());
  return result.GetValue();
}

core::Variant OleObject::Get(std::string_view member, const core::VariantArgs& args) const {
  return Checked(object_->Get(member, args), member, args);
}

OleObject OleObject::GetObject(std::string_view member, const core::VariantArgs& args) const {
  core::Variant value = Get(member, args);
  // A member object takes the described call as its path, so errors further down name the whole
  // chain.
  if (value.Kind() != core::VariantKind::Object)
    throw EOleError(MemberPath(member, args) + ": answered " + core::KindName(value.Kind()) + " " +
                    value.Describe() + " where an object was expected");
  return OleObject(value.ToObject(), MemberPath(member, args));
}

void OleObject::Put(std::string_view member, const core::Variant& value) const {
  Put(member, {}, value);
}

void OleObject::Put(std::string_view member, const core::VariantArgs& args,
                    const core::Variant& value) const {
  Checked(object_->Put(member, args, value), member, args);
}

core::Variant OleObject::Call(std::string_view member, const core::VariantArgs& args) const {
  return Checked(object_->Call(member, args), member, args);
}

OleObject CreateOleObject(const UnicodeString& progId) {
  TRegistry registry;
  return CreateOleObject(progId, registry);
}

OleObject CreateOleObject(const UnicodeString& progId, TRegistry& registry) {
  std::string name = core::Utf16ToUtf8(progId);
  ServerLocation location = FindServerLibrary(progId, registry);
  // An empty library path means the lookup failed, and location.problem says why.
  if (location.library.empty()) throw EOleError(name + ": " + location.problem);
  std::string problem;
  core::AutomationEntryPoint entry = LoadEntryPoint(location.library, problem);
  if (entry == nullptr) throw EOleError(name + ": " + problem);
  std::shared_ptr<core::IDispatchObject> root(entry(name.c_str()));
  if (root == nullptr)
    throw EOleError(name + ": " + location.library.string() + " does not serve this ProgID");
  return OleObject(std::move(root), RootName(progId));
}

}  // namespace platform
