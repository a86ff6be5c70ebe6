#include "system/ModelStoreEntry.h"

#include <exception>

#include "platform/Application.h"

bool ReadModelStoreEntry(const UnicodeString& storeFile, const UnicodeString& board,
                         const std::function<void(const XMLParse&)>& read) {
  try {
    XMLParse store;
    store.Open(storeFile, u"ModelStore");
    if (!store.SelectModel({u"Model"}, board)) return false;
    read(store);
    return true;
  } catch (const EXmlParseError&) {
    return false;
  } catch (const std::exception& error) {
    Application->ShowException(error);
    return false;
  }
}
