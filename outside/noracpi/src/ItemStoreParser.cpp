/*
 * Parses the item store text and formats item lines back into it. Run keeps every raw line, then
 * ParseLine hands each line to a handler chosen by its first word. An item stays open after its
 * line so that following option or extra lines can add texts to it. CloseItem runs the checks that
 * need all of an item's lines when the next group or item line arrives or the text ends. Every
 * failure is prefixed with a 1-based line number. FormatItemLine writes an item's line in the same
 * words the parser reads.
 */
#include "ItemStoreParser.h"

#include "ItemDescription.h"
#include "core/support/TextTokens.h"

#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

namespace noracpi {
namespace {

using core::Failure;
using core::Token;

// The length is counted in bytes, and the failure text below repeats this limit.
constexpr std::size_t kMaxTextBytes = 255;

// The words of one item line after "TYPE ID NAME", as field name -> number.
using Fields = std::map<std::string, std::int64_t>;

// The argument must exist and be quoted, so a bare word is refused even when it has no spaces.
core::Expected<std::string> TextArgument(const std::vector<Token>& tokens, std::size_t index,
                                         const char* what) {
  if (index >= tokens.size() || !tokens[index].quoted)
    return Failure{std::string("expected the ") + what + " as a quoted text"};
  const std::string& text = tokens[index].text;
  if (text.size() > kMaxTextBytes)
    return Failure{std::string("the ") + what + " is longer than 255 bytes"};
  if (text.find('\0') != std::string::npos)
    return Failure{std::string("the ") + what + " holds a NUL byte"};
  return text;
}

// Reads name/value pairs from index first to the end, two tokens per step; for example `value 2
// default 0` gives {value: 2, default: 0}. A quoted name, a name outside allowed, a trailing name
// with no value, or a quoted or non-integer value fails.
core::Expected<Fields> ReadFields(const std::vector<Token>& tokens, std::size_t first,
                                  const std::set<std::string>& allowed) {
  Fields fields;
  for (std::size_t i = first; i < tokens.size(); i += 2) {
    const Token& name = tokens[i];
    if (name.quoted || !allowed.count(name.text))
      return Failure{"unknown field '" + name.text + "'"};
    if (i + 1 >= tokens.size()) return Failure{"the field '" + name.text + "' has no value"};
    std::optional<std::int64_t> number =
        tokens[i + 1].quoted ? std::nullopt : core::ParseInteger(tokens[i + 1].text);
    if (!number)
      return Failure{"the field '" + name.text + "' needs a number, not '" + tokens[i + 1].text +
                     "'"};
    // emplace keeps the first entry and reports a duplicate, so a repeated field is an error
    // rather than a last-one-wins overwrite.
    if (!fields.emplace(name.text, *number).second)
      return Failure{"the field '" + name.text + "' appears twice"};
  }
  return fields;
}

// The fallback applies only when the field is absent; a present value outside the inclusive [low,
// high] fails even when a fallback exists. Every caller's bounds lie within int32, so the
// narrowing cast keeps the value.
core::Expected<std::int32_t> Field(const Fields& fields, const std::string& name, std::int64_t low,
                                   std::int64_t high,
                                   std::optional<std::int32_t> fallback = std::nullopt) {
  auto found = fields.find(name);
  if (found == fields.end()) {
    if (fallback) return *fallback;
    return Failure{"the field '" + name + "' is missing"};
  }
  if (found->second < low || found->second > high)
    return Failure{"'" + name + "' must lie between " + std::to_string(low) + " and " +
                   std::to_string(high)};
  return static_cast<std::int32_t>(found->second);
}

class Parser {
 public:
  // All lines are stored before parsing, so comments and blank lines survive and an item's line
  // field indexes into store_.lines.
  core::Expected<ItemStore> Run(std::string_view text) {
    for (std::string_view line : core::SplitLines(text)) store_.lines.emplace_back(line);
    for (line_ = 0; line_ < store_.lines.size(); ++line_) {
      core::Status done = ParseLine(store_.lines[line_]);
      if (!done) return Failure{"line " + std::to_string(line_ + 1) + ": " + done.Error()};
    }
    // The last item is closed after the loop, and its failure is reported at the item's own line
    // through itemLine_, not at the file's last line.
    core::Status closed = CloseItem();
    if (!closed) return Failure{"line " + std::to_string(itemLine_ + 1) + ": " + closed.Error()};
    return std::move(store_);
  }

 private:
  core::Status ParseLine(std::string_view line) {
    std::size_t start = line.find_first_not_of(" \t");
    // Blank lines and lines whose first non-blank character is # are skipped before tokenizing.
    if (start == std::string_view::npos || line[start] == '#') return core::Done{};
    auto tokens = core::TokenizeLine(line);
    if (!tokens) return Failure{tokens.Error()};
    const std::vector<Token>& words = tokens.Value();
    const Token& keyword = words.front();
    if (keyword.quoted) return Failure{"a line must start with a keyword"};
    if (keyword.text == "board") return ParseBoard(words);
    if (keyword.text == "group") return ParseGroup(words);
    if (keyword.text == "number") return ParseItem(words, ItemType::Number);
    if (keyword.text == "string") return ParseItem(words, ItemType::String);
    if (keyword.text == "boolean") return ParseItem(words, ItemType::Boolean);
    // option and extra lines add a text to the open item; option requires a string item and extra
    // requires a number item.
    if (keyword.text == "option") return ParseText(words, ItemType::String, "option");
    if (keyword.text == "extra") return ParseText(words, ItemType::Number, "extra");
    return Failure{"unknown keyword '" + keyword.text + "'"};
  }

  core::Status ParseBoard(const std::vector<Token>& words) {
    // The board line is refused once seen, or once any group exists, so it can only come before
    // the first group.
    if (sawBoard_ || !store_.groups.empty())
      return Failure{"'board' must come once, before the first group"};
    auto name = TextArgument(words, 1, "board name");
    if (!name) return Failure{name.Error()};
    if (words.size() > 2) return Failure{"unexpected words after the board name"};
    store_.board = name.Value();
    sawBoard_ = true;
    return core::Done{};
  }

  core::Status ParseGroup(const std::vector<Token>& words) {
    // The previous item must be closed before a new group is pushed, because CloseItem inspects
    // groups.back().
    core::Status closed = CloseItem();
    if (!closed) return closed;
    std::optional<std::int64_t> number =
        words.size() == 2 && !words[1].quoted ? core::ParseInteger(words[1].text) : std::nullopt;
    if (!number || *number < 0 || *number > 255)
      return Failure{"expected 'group N' with N from 0 to 255"};
    if (store_.FindGroup(static_cast<std::uint32_t>(*number)) != nullptr)
      return Failure{"group " + std::to_string(*number) + " appears twice"};
    store_.groups.push_back(ItemGroup{static_cast<std::uint32_t>(*number), {}});
    return core::Done{};
  }

  core::Status ParseItem(const std::vector<Token>& words, ItemType type) {
    // The open item is closed first because CloseItem reads the last item of the last group, which
    // push_back below would change.
    core::Status closed = CloseItem();
    if (!closed) return closed;
    if (store_.groups.empty()) return Failure{"an item before the first 'group' line"};
    ItemGroup& group = store_.groups.back();

    std::optional<std::int64_t> id =
        words.size() > 1 && !words[1].quoted ? core::ParseInteger(words[1].text) : std::nullopt;
    // The range check keeps the uint32 cast exact; for example 0x04080024 stays 0x04080024, and
    // 0x100000000 is refused.
    if (!id || *id < 0 || *id > 0xFFFFFFFF)
      return Failure{"expected an item id (for example 0x04080024)"};
    FirmwareItem item;
    item.id = static_cast<std::uint32_t>(*id);
    item.type = type;
    item.line = line_;
    // The id has to encode the group of the nearest group line above; GroupOf decides which group
    // that is.
    if (GroupOf(item.id) != group.number)
      return Failure{"the id " + words[1].text + " belongs to group " +
                     std::to_string(GroupOf(item.id)) + ", not to group " +
                     std::to_string(group.number)};
    if (TypeOfId(item.id) != type)
      return Failure{"the kind " + std::to_string(KindOf(item.id)) + " of the id " + words[1].text +
                     " does not fit a " + words[0].text + " item"};
    // ids_ spans the whole file, so the same id is refused even when it appears under a different
    // group.
    if (!ids_.insert(item.id).second) return Failure{"the id " + words[1].text + " appears twice"};
    auto name = TextArgument(words, 2, "item name");
    if (!name) return Failure{name.Error()};
    item.name = name.Value();

    // Only number items accept the four scaling fields; any of them on a string or boolean line is
    // an unknown field.
    std::set<std::string> allowed = {"value", "default"};
    if (type == ItemType::Number) allowed.insert({"mantissa", "exponent", "step", "count"});
    auto fields = ReadFields(words, 3, allowed);
    if (!fields) return Failure{fields.Error()};
    const Fields& f = fields.Value();
    constexpr std::int64_t kInt32Max = INT32_MAX;
    // value is required, while default falls back to 0; both must lie in [0, INT32_MAX], and a
    // value failure is reported before a default failure.
    auto value = Field(f, "value", 0, kInt32Max);
    auto defaultValue = Field(f, "default", 0, kInt32Max, 0);
    if (!value) return Failure{value.Error()};
    if (!defaultValue) return Failure{defaultValue.Error()};
    item.value = value.Value();
    item.defaultValue = defaultValue.Value();
    if (type == ItemType::Number) {
      // All four fields are required, with no fallback. mantissa and step are signed 24-bit
      // ([-8388608, 8388607]), exponent is signed 8-bit, and count is 1 to 65535.
      auto mantissa = Field(f, "mantissa", -(1 << 23), (1 << 23) - 1);
      auto exponent = Field(f, "exponent", -128, 127);
      auto step = Field(f, "step", -(1 << 23), (1 << 23) - 1);
      auto count = Field(f, "count", 1, 65535);
      // The first failure in the order mantissa, exponent, step, count is the one reported.
      for (auto* field : {&mantissa, &exponent, &step, &count})
        if (!*field) return Failure{field->Error()};
      item.mantissa = mantissa.Value();
      item.exponent = exponent.Value();
      item.step = step.Value();
      item.count = count.Value();
    }
    // The item is stored before its option and extra lines are read, so its option and value
    // checks wait for CloseItem.
    group.items.push_back(std::move(item));
    itemLine_ = line_;
    itemOpen_ = true;
    return core::Done{};
  }

  core::Status ParseText(const std::vector<Token>& words, ItemType owner, const char* keyword) {
    // Short-circuiting means groups.back() and items.back() are reached only while an item is
    // open, so both exist. Because a group line closes the item, an option line directly after a
    // group line fails.
    if (!itemOpen_ || store_.groups.back().items.back().type != owner)
      return Failure{std::string("'") + keyword + "' must follow a " +
                     (owner == ItemType::String ? "string" : "number") + " item"};
    auto text = TextArgument(words, 1, keyword);
    if (!text) return Failure{text.Error()};
    if (words.size() > 2) return Failure{"unexpected words after the text"};
    store_.groups.back().items.back().texts.push_back(text.Value());
    return core::Done{};
  }

  // Checks what can only be checked once all of an item's lines are read.
  core::Status CloseItem() {
    // Nothing is open at the start, after a group line, or at the end of a file without items.
    if (!itemOpen_) return core::Done{};
    // Cleared before the checks, so each item is closed at most once.
    itemOpen_ = false;
    const ItemGroup& group = store_.groups.back();
    const FirmwareItem& item = group.items.back();
    if (item.type == ItemType::String && item.texts.empty())
      return Failure{"a string item needs at least one option"};
    // The value and the default must both pass AcceptsValue for the item's options.
    if (!item.AcceptsValue(item.value))
      return Failure{"the value " + std::to_string(item.value) + " is not one of the item's " +
                     std::to_string(item.OptionCount()) + " options"};
    if (!item.AcceptsValue(item.defaultValue))
      return Failure{"the default " + std::to_string(item.defaultValue) +
                     " is not one of the item's " + std::to_string(item.OptionCount()) +
                     " options"};
    // A trial write of the item's description into the 4096-byte scratch buffer; only Finish's
    // result matters, and the bytes are thrown away.
    std::array<unsigned char, kCallerBufferSize> scratch;
    ArgumentListWriter description(scratch.data(), scratch.size());
    WriteItemDescription(item, description);
    if (!description.Finish()) return Failure{"the item's description does not fit in 4096 bytes"};
    // The buffer is reused for the whole group list. Because this runs as each item closes, the
    // first item that makes the list overflow is the one reported.
    ArgumentListWriter list(scratch.data(), scratch.size());
    WriteGroupList(group, list);
    if (!list.Finish())
      return Failure{"group " + std::to_string(group.number) +
                     " has too many items for a 4096-byte list"};
    return core::Done{};
  }

  ItemStore store_;
  // Every item id seen so far in the text, across all groups.
  std::set<std::uint32_t> ids_;
  // 0-based index of the line being parsed.
  std::size_t line_ = 0;
  // Line of the most recent item, used to place CloseItem failures.
  std::size_t itemLine_ = 0;
  bool itemOpen_ = false;
  bool sawBoard_ = false;
};

// Eight lowercase hex digits after 0x, for example 0x04080024; the 16 bytes hold those 10
// characters and the NUL.
std::string HexId(std::uint32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", id);
  return text;
}

}  // namespace

// A fresh Parser for each call, so no ids or flags carry over between texts.
core::Expected<ItemStore> ParseItemStore(std::string_view text) { return Parser().Run(text); }

std::string FormatItemLine(const FirmwareItem& item) {
  // Indexed by ItemType's numeric value, so this word order must follow that enum's numbering.
  static const char* const kTypeWords[] = {"number", "string", "boolean"};
  // The id is written in hex and default is always written, even when 0; option and extra texts
  // are not part of this line.
  std::string line = std::string(kTypeWords[static_cast<int>(item.type)]) + " " + HexId(item.id) +
                     " " + core::QuoteText(item.name) + " value " + std::to_string(item.value) +
                     " default " + std::to_string(item.defaultValue);
  if (item.type == ItemType::Number)
    line += " mantissa " + std::to_string(item.mantissa) + " exponent " +
            std::to_string(item.exponent) + " step " + std::to_string(item.step) + " count " +
            std::to_string(item.count);
  return line;
}

}  // namespace noracpi
