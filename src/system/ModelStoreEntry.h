// Reading one board's entry of the model store from a scene. The director reads the same file
// first (for the model name) and shows what is wrong with a file that does not parse, so a parse
// error here only means "no entry"; any other failure, such as a value that is not a number, is
// shown in the exception dialog. Either way the caller goes on with its defaults.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/Types.h"
#include "system/XMLParse.h"

// Opens `storeFile`, selects `board`'s entry and runs `read` on it. Returns true when `read` ran
// to its end; false when there is no entry or the store or `read` failed.
bool ReadModelStoreEntry(const UnicodeString& storeFile, const UnicodeString& board,
                         const std::function<void(const XMLParse&)>& read);

// Points the store lists as attribute values x0, y0, x1, y1, ...:
// `count` of them, a point whose values are missing skipped;
std::vector<TPoint> CountedPoints(const std::vector<int>& values, int count);
// one per pair of values, at most `maximum`, an odd last value ignored.
std::vector<TPoint> PairedPoints(const std::vector<int>& values, std::size_t maximum);
