/*
 * Turns text from outside into JSON string literals or single-line table cells, and doubles into
 * JSON numbers. Each function works byte by byte, or through snprintf into a fixed buffer, and
 * keeps no state.
 */
#include "ShownText.h"

#include <cmath>
#include <cstdio>

namespace kelvanectl {

std::string Json(const std::string& text) {
  std::string quoted = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      quoted += escaped;
    } else {
      quoted += static_cast<char>(c);
    }
  }
  return quoted + "\"";
}

std::string Printable(const std::string& text) {
  std::string shown;
  for (unsigned char c : text) {
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c < 0x20 || c == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      shown += escaped;
    } else {
      shown += static_cast<char>(c);
    }
  }
  return shown;
}

std::string JsonNumber(double value) {
  if (std::isnan(value)) return "null";
  char text[64];
  // Six significant digits: 1234.5678 prints as 1234.57.
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

}  // namespace kelvanectl
