// Reader of the model store: finds the entry of one board and hands out the text and the
// attribute values of its child elements. Each use opens its own reader and drops it soon after.
#pragma once

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/Types.h"

namespace pugi {
class xml_document;
struct xml_node_struct;
}  // namespace pugi

// A model store that is not well-formed XML; the message names the file, line and column.
class EXmlParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class XMLParse {
 public:
  XMLParse();
  virtual ~XMLParse();
  XMLParse(const XMLParse&) = delete;
  XMLParse& operator=(const XMLParse&) = delete;

  // Loads `fileName` (returns false), or, when there is no such file, starts an empty document
  // with a `rootName` root in memory (returns true; nothing is saved). Raises EXmlParseError when
  // the file is not well-formed or cannot be read.
  bool Open(const UnicodeString& fileName, const UnicodeString& rootName);

  // Selects the first child of the root whose "Name" attribute equals `name` exactly (letter
  // case and blanks count). `path` is not used.
  bool SelectModel(const std::vector<UnicodeString>& path, const UnicodeString& name);

  // The text of the selected entry's first `element` child; "0" when there is no selected
  // entry or no such element, or when it holds anything but text (an empty element too).
  UnicodeString GetValue(const UnicodeString& element) const;
  // The attribute values of the selected entry's first `element` child, in document order.
  std::vector<UnicodeString> GetAttributes(const UnicodeString& element) const;

  // GetValue and GetAttributes converted with StrToInt. Text that is not a number raises
  // EConvertError naming the file, the board and the element, for the exception dialog.
  int GetIntegerValue(const UnicodeString& element) const;
  std::vector<int> GetIntegerAttributes(const UnicodeString& element) const;

 private:
  std::unique_ptr<pugi::xml_document> document_;
  int ToInteger(const UnicodeString& text, const UnicodeString& element) const;

  pugi::xml_node_struct* model_ = nullptr;  // the selected entry, inside document_
  UnicodeString modelName_;
  UnicodeString fileName_;
};
