/*
 * Builds the body shared by every information panel. Init asks the concrete class for its
 * background through LoadBackground, then adds a close button that raises OnClose, a note label
 * and a bold title label. Last, it sizes the panel to the picture. Paint draws only that picture;
 * the button and labels draw themselves as children.
 */
#include "scenes/sensor/WdgInformation.h"

#include "gui/graphics/Image.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgLabel.h"
#include "gui/widgets/WidgetFactories.h"

namespace {

// The panels' text colour, a warm white.
constexpr TColor kPanelTextColour = static_cast<TColor>(16711422);

// A Verdana label that wraps inside its fixed box, text from the top.
gs::WdgLabel* AddTextLabel(gs::GsWidget* parent, const TRect& box, int fontHeight, bool bold) {
  auto* label = new gs::WdgLabel();
  label->SetParent(parent);
  label->SetAutoSize(false);
  label->SetBounds(box.Left, box.Top, box.Width(), box.Height());
  label->SetWordWrap(true);
  label->SetLayout(tlTop);
  TFont& font = label->TextEffect().Font();
  font.SetColor(kPanelTextColour);
  font.SetName("Verdana");
  font.SetHeight(fontHeight);
  if (bold) font.SetStyle(TFontStyles{fsBold});
  return label;
}

}  // namespace

void WdgInformation::Init() {
  LoadBackground();

  closeButton = gs::CreateButton({u"x\\close_n.png", u"x\\close_d.png", u"x\\close_o.png", u""});
  closeButton->SetParent(this);
  closeButton->SetLeft(249);
  closeButton->SetTop(4);
  closeButton->OnClick = [this](gs::GsWidget*) {
    // OnClose may be unset; the click then does nothing.
    if (OnClose) OnClose(this);
  };

  noteLabel = AddTextLabel(this, Bounds(35, 80, 220, 290), -11, false);
  titleLabel = AddTextLabel(this, Bounds(105, 35, 170, 70), -13, true);

  // This must come after LoadBackground: backPicture starts 0 by 0, so a panel sized earlier, or
  // one whose picture never loaded, would have no area.
  SetBounds(Left(), Top(), backPicture.Width(), backPicture.Height());
}

void WdgInformation::LoadBackPicture(const UnicodeString& name) {
  gs::LoadImage(gs::ResourceFolder() + name, backPicture);
}

void WdgInformation::SetNote(const UnicodeString& text) { noteLabel->SetCaption(text); }

void WdgInformation::SetTitle(const UnicodeString& text) { titleLabel->SetCaption(text); }

void WdgInformation::Paint(TBitmap& target, const TRect& area) {
  DrawGraphic(target, area, backPicture);
}
