// A panel that stands where a page would be empty and says why, and what to do: a title line
// and a word-wrapped body on the skin's notice picture.
#pragma once

#include "gui/widgets/WdgImage.h"

namespace gs {
class WdgLabel;
}

class WdgNoticePanel : public gs::WdgImage {
 public:
  WdgNoticePanel(const UnicodeString& title, const UnicodeString& body);

  const UnicodeString& Title() const;
  const UnicodeString& Body() const;
  void SetBody(const UnicodeString& body);

 private:
  gs::WdgLabel* titleLabel_ = nullptr;  // children, owned by the widget tree
  gs::WdgLabel* bodyLabel_ = nullptr;
};
