#pragma once
// How kelvanectl writes outside text: as a JSON string for scripts, as one table cell for people.

#include <string>

namespace kelvanectl {

// `text` as a JSON string, quoted and escaped.
std::string Json(const std::string& text);
// A number for JSON; null for NaN (a value that is not there).
std::string JsonNumber(double value);
// A name as one table cell: control characters would split or garble the table, so they are
// shown escaped.
std::string Printable(const std::string& text);

}  // namespace kelvanectl
