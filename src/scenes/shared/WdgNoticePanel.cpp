/*
 * Lays a word-wrapped title and body over the notice picture. The label sizes come from that
 * picture's size.
 */
#include "scenes/shared/WdgNoticePanel.h"

#include "gui/graphics/Image.h"
#include "gui/widgets/WdgLabel.h"

namespace {

constexpr int kMargin = 22;
constexpr int kTitleTop = 12;
constexpr int kTitleHeight = 26;
constexpr int kBodyTop = 56;
constexpr TColor kTitleColour = 0xFFFFFF;
constexpr TColor kBodyColour = 0xCCCCCC;

// The label is parented to `parent`, which owns it. IgnoreMouse lets clicks pass through to the
// panel, and a negative font height sets the character height, not the cell height.
gs::WdgLabel* AddText(gs::GsWidget* parent, int left, int top, int width, int height,
                      int fontHeight, TColor colour, bool bold) {
  auto* label = new gs::WdgLabel();
  label->SetParent(parent);
  label->SetAutoSize(false);
  label->SetWordWrap(true);
  label->SetBounds(left, top, width, height);
  label->IgnoreMouse = true;
  TFont& font = label->TextEffect().Font();
  font.SetName("Verdana");
  font.SetHeight(-fontHeight);
  font.SetColor(colour);
  if (bold) font.SetStyle(TFontStyles{fsBold});
  return label;
}

}  // namespace

WdgNoticePanel::WdgNoticePanel(const UnicodeString& title, const UnicodeString& body) {
  // Loaded first, because every width and height below is taken from the picture.
  gs::LoadImage(gs::ResourceFolder() + u"notice_panel.png", Picture());
  SetAutoSize(true);
  // Example: a picture 400 wide gives 356. The title starts 28 pixels further right and is 28
  // narrower, so it ends at the same right margin as the body.
  const int width = Picture().Width() - 2 * kMargin;
  titleLabel_ =
      AddText(this, kMargin + 28, kTitleTop, width - 28, kTitleHeight, 14, kTitleColour, true);
  titleLabel_->SetLayout(tlCenter);
  titleLabel_->SetCaption(title);
  // Example: a picture 300 tall gives a body 300 - 56 - 22 = 222 pixels high.
  bodyLabel_ = AddText(this, kMargin, kBodyTop, width, Picture().Height() - kBodyTop - kMargin, 12,
                       kBodyColour, false);
  bodyLabel_->SetCaption(body);
}

const UnicodeString& WdgNoticePanel::Title() const { return titleLabel_->Caption(); }
const UnicodeString& WdgNoticePanel::Body() const { return bodyLabel_->Caption(); }

void WdgNoticePanel::SetBody(const UnicodeString& body) { bodyLabel_->SetCaption(body); }
