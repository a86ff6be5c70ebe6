/*
 * Wraps one read of a board's model-store entry so that every failure becomes a false return, and
 * turns flat integer lists into points.
 */
#include "system/ModelStoreEntry.h"

#include <algorithm>
#include <exception>

#include "platform/Application.h"

bool ReadModelStoreEntry(const UnicodeString& storeFile, const UnicodeString& board,
                         const std::function<void(const XMLParse&)>& read) {
  try {
    XMLParse store;
    store.Open(storeFile, u"ModelStore");
    // When no entry has a matching Name, the caller keeps its defaults without any dialog.
    if (!store.SelectModel({u"Model"}, board)) return false;
    read(store);
    return true;
  } catch (const EXmlParseError&) {
    return false;
  } catch (const std::exception& error) {
    // EConvertError from the integer getters lands here; `read` may have done part of its work
    // before the throw.
    Application->ShowException(error);
    return false;
  }
}

std::vector<TPoint> CountedPoints(const std::vector<int>& values, int count) {
  // For example, values {1,2,3,4,5} with count 3 give complete = 2, so two points, (1,2) and
  // (3,4); a negative count gives none.
  const std::size_t complete = values.size() / 2;
  const std::size_t wanted = count > 0 ? static_cast<std::size_t>(count) : 0;
  std::vector<TPoint> points;
  for (std::size_t k = 0; k < std::min(wanted, complete); ++k)
    points.push_back(TPoint{values[2 * k], values[2 * k + 1]});
  return points;
}

std::vector<TPoint> PairedPoints(const std::vector<int>& values, std::size_t maximum) {
  return CountedPoints(values, static_cast<int>(std::min(values.size() / 2, maximum)));
}
