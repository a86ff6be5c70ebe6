/*
 * Looks up a dispatch object's members by name, ignoring letter case, and sends Get, Put and Call
 * through one checked path. That path finds the member, confirms it has the handler that was asked
 * for and the exact argument count, then runs the handler and turns any std::exception into a
 * failure answer. Members are searched in the order they were added, and the first match wins, so
 * a later member with the same name is never reached. IndexArgument and Require raise Refusal,
 * which Answer reports as a failure.
 */
#include "MemberDispatch.h"

#include <algorithm>
#include <cctype>

namespace fancontrol {
namespace {

// Each byte is cast to unsigned char before tolower, so bytes above 127 are never passed as
// negative values. Only single-byte letters fold, so "count" matches "Count".
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

void MemberDispatch::AddProperty(std::string name, std::size_t argumentCount, Reader read,
                                 Writer write) {
  members_.push_back({std::move(name), argumentCount, std::move(read), std::move(write), {}});
}

void MemberDispatch::AddMethod(std::string name, std::size_t argumentCount, Reader call) {
  members_.push_back({std::move(name), argumentCount, {}, {}, std::move(call)});
}

const MemberDispatch::Member* MemberDispatch::Find(std::string_view name) const {
  for (const Member& member : members_)
    if (SameName(member.name, name)) return &member;
  return nullptr;
}

template <typename Handler>
core::DispatchResult MemberDispatch::Answer(
    std::string_view name, const core::VariantArgs& args, Handler Member::*slot, const char* kind,
    const std::function<core::Variant(const Handler&)>& run) {
  const Member* member = Find(name);
  if (member == nullptr)
    return core::DispatchResult::Failure("no member \"" + std::string(name) + "\"");
  // Methods have no reader or writer, and read-only properties have no writer. For example,
  // putting Count on a curve fails with "Count cannot be written".
  if (!(member->*slot)) return core::DispatchResult::Failure(member->name + " cannot be " + kind);
  // The count must match exactly. Reading "Item" with no index fails with "expects 1 argument(s),
  // got 0".
  if (args.size() != member->argumentCount)
    return core::DispatchResult::Failure("expects " + std::to_string(member->argumentCount) +
                                         " argument(s), got " + std::to_string(args.size()));
  try {
    return core::DispatchResult::Value(run(member->*slot));
  } catch (const std::exception& error) {
    return core::DispatchResult::Failure(error.what());
  }
}

core::DispatchResult MemberDispatch::Get(std::string_view member, const core::VariantArgs& args) {
  return Answer<Reader>(member, args, &Member::read, "read",
                        [&args](const Reader& read) { return read(args); });
}

core::DispatchResult MemberDispatch::Put(std::string_view member, const core::VariantArgs& args,
                                         const core::Variant& value) {
  // A writer returns nothing, so a successful Put answers with an empty Variant.
  return Answer<Writer>(member, args, &Member::write, "written", [&](const Writer& write) {
    write(args, value);
    return core::Variant();
  });
}

core::DispatchResult MemberDispatch::Call(std::string_view member, const core::VariantArgs& args) {
  return Answer<Reader>(member, args, &Member::call, "called",
                        [&args](const Reader& call) { return call(args); });
}

std::size_t IndexArgument(const core::Variant& argument, std::size_t count) {
  std::int64_t index = argument.ToInt64();
  // Negative values are refused before the unsigned cast. With count 3, index 3 fails with "0..2".
  // With count 0 the "no items" text is used, so count - 1 never wraps.
  if (index < 0 || static_cast<std::uint64_t>(index) >= count)
    throw Refusal(count == 0 ? std::string("index out of range (no items)")
                             : "index out of range (0.." + std::to_string(count - 1) + ")");
  return static_cast<std::size_t>(index);
}

void Require(const core::Status& status) {
  if (!status) throw Refusal(status.Error());
}

}  // namespace fancontrol
