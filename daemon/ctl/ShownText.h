#pragma once
// How kelvanectl shows texts and numbers it did not write itself (names, identities, the daemon's
// findings): quoted for JSON, or escaped to stay one table cell on a terminal.

#include <string>

namespace kelvanectl {

// The text as a JSON string, quotes included.
std::string Json(const std::string& text);
// A name as one table cell: control characters would split or garble the table, so they are
// shown escaped.
std::string Printable(const std::string& text);
// A number for JSON; NaN (no value) is null.
std::string JsonNumber(double value);

}  // namespace kelvanectl
