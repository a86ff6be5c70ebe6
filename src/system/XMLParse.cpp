/*
 * Holds one parsed model store in a pugixml document. Open loads the file or builds an empty
 * document, SelectModel points model_ at one child of the root, and the getters read that child's
 * elements. The integer getters report bad text through EConvertError. model_ points into
 * document_, so Open and SelectModel clear it before anything else.
 */
#include "system/XMLParse.h"

#include <pugixml.hpp>

#include <algorithm>
#include <iterator>
#include <optional>
#include <system_error>

#include "core/support/AtomicFile.h"
#include "platform/PathResolver.h"
#include "core/support/TextConversion.h"
#include "system/StrToInt.h"

namespace {

using core::Utf16ToUtf8;
using core::Utf8ToUtf16;

// GetValue answers this for anything it cannot find, so a missing value reads as 0 through
// GetIntegerValue.
const UnicodeString kMissingValue = u"0";

// Line and column (both from 1) of a byte offset into the file's text.
std::pair<long, long> LineAndColumn(const std::string& text, std::ptrdiff_t offset) {
  const auto end = text.begin() + std::clamp<std::ptrdiff_t>(offset, 0, text.size());
  const long line = 1 + static_cast<long>(std::count(text.begin(), end, '\n'));
  const auto lineStart = std::find(std::make_reverse_iterator(end), text.rend(), '\n').base();
  return {line, static_cast<long>(end - lineStart) + 1};
}

// The model store of every supported board is well under a megabyte.
constexpr std::size_t kLargestModelStore = 16 << 20;

std::string ReadWholeFile(const std::filesystem::path& path, const std::string& shownName) {
  // A file that cannot be read is reported as EXmlParseError, the same type as malformed XML.
  auto text = core::ReadWholeFile(path, kLargestModelStore);
  if (!text)
    throw EXmlParseError(shownName + ": the model store cannot be read (" + text.Error() + ")");
  return std::move(text.Value());
}

// True only for a single text or CDATA child; an empty element, nested elements, or text beside a
// comment all give false.
bool IsTextOnly(const pugi::xml_node& node) {
  const pugi::xml_node child = node.first_child();
  return child && !child.next_sibling() &&
         (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata);
}

}  // namespace

XMLParse::XMLParse() : document_(std::make_unique<pugi::xml_document>()) {}

XMLParse::~XMLParse() = default;

bool XMLParse::Open(const UnicodeString& fileName, const UnicodeString& rootName) {
  if (!document_) return false;
  fileName_ = fileName;
  // Cleared before the reset, since it would otherwise point into the freed tree.
  model_ = nullptr;
  document_->reset();

  const std::filesystem::path path = platform::ResolvePath(std::u16string_view(fileName));
  std::error_code ec;
  // exists with an error code does not throw; a path whose existence cannot be checked goes the
  // no-file way.
  if (std::filesystem::exists(path, ec)) {
    const std::string shownName = core::Utf16ToUtf8(fileName);
    const std::string text = ReadWholeFile(path, shownName);
    const pugi::xml_parse_result result =
        document_->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result) {
      const auto [line, column] = LineAndColumn(text, result.offset);
      // The half-built tree is dropped, so the reader holds no partial document after the throw.
      document_->reset();
      throw EXmlParseError(shownName + ": line " + std::to_string(line) + ", column " +
                           std::to_string(column) + ": " + result.description());
    }
    return false;
  }

  // No file: an empty document in memory, which no board entry will match.
  pugi::xml_node declaration = document_->append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "utf-8";
  // A root named "xml" is not created, which leaves only the declaration.
  if (rootName == u"xml") return false;
  return static_cast<bool>(document_->append_child(core::Utf16ToUtf8(rootName).c_str()));
}

bool XMLParse::SelectModel(const std::vector<UnicodeString>& /*path*/, const UnicodeString& name) {
  model_ = nullptr;
  modelName_.clear();
  const pugi::xml_node root = document_->document_element();
  if (!root) return false;
  const std::string wanted = core::Utf16ToUtf8(name);
  for (pugi::xml_node child : root.children()) {
    const pugi::xml_attribute nameAttribute = child.attribute("Name");
    // Names are compared byte for byte in UTF-8. Only direct children of the root are searched,
    // and the first match wins.
    if (nameAttribute && wanted == nameAttribute.value()) {
      model_ = child.internal_object();
      modelName_ = name;
      return true;
    }
  }
  return false;
}

UnicodeString XMLParse::GetValue(const UnicodeString& element) const {
  if (model_ == nullptr) return kMissingValue;
  const pugi::xml_node node = pugi::xml_node(model_).child(core::Utf16ToUtf8(element).c_str());
  // A missing element comes back from pugixml as a null node and is caught here.
  if (!node || !IsTextOnly(node)) return kMissingValue;
  return core::Utf8ToUtf16(node.first_child().value());
}

std::vector<UnicodeString> XMLParse::GetAttributes(const UnicodeString& element) const {
  std::vector<UnicodeString> values;
  if (model_ == nullptr) return values;
  const pugi::xml_node node = pugi::xml_node(model_).child(core::Utf16ToUtf8(element).c_str());
  // When the element is missing, the node is null and its attribute range is empty, so the result
  // is an empty list.
  for (const pugi::xml_attribute attribute : node.attributes())
    values.push_back(core::Utf8ToUtf16(attribute.value()));
  return values;
}

int XMLParse::ToInteger(const UnicodeString& text, const UnicodeString& element) const {
  // Parses exactly as StrToInt does, but puts the file, board and element in the message.
  if (const std::optional<int> value = TryStrToInt(std::u16string_view(text))) return *value;
  throw EConvertError(core::Utf16ToUtf8(fileName_) + ": board \"" + core::Utf16ToUtf8(modelName_) +
                      "\", element " + core::Utf16ToUtf8(element) + ": '" +
                      core::Utf16ToUtf8(text) + "' is not a valid integer value");
}

int XMLParse::GetIntegerValue(const UnicodeString& element) const {
  return ToInteger(GetValue(element), element);
}

std::vector<int> XMLParse::GetIntegerAttributes(const UnicodeString& element) const {
  std::vector<int> values;
  // One bad value throws and discards every value already converted.
  for (const UnicodeString& text : GetAttributes(element))
    values.push_back(ToInteger(text, element));
  return values;
}
