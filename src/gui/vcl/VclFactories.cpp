/*
 * Creates the skinned dialog controls on a host and sets them up in a fixed order: position first,
 * then pictures, then the size the pictures give. Buttons and labels share the caption font set by
 * SetCaptionFont, and buttons also get a text effect for each look.
 */
#include "gui/vcl/VclFactories.h"

#include "gui/graphics/Image.h"

namespace gs {

namespace {

constexpr TColor kCaptionColor = 13816530;
constexpr TColor kDisabledCaptionColor = 4671303;
constexpr int kCaptionHeight = 15;
const char* const kCaptionFace = "Verdana";

void SetCaptionFont(TFont& font) {
  font.SetName(kCaptionFace);
  font.SetHeight(kCaptionHeight);
  font.SetColor(kCaptionColor);
}

}  // namespace

GsImage& CreateGsImage(TControlHost& host, const UnicodeString& path, int left, int top) {
  GsImage& image = host.Add<GsImage>();
  // AutoSize is on before the load, but with the picture still empty it does not resize; the
  // PictureChanged after LoadImage does.
  image.SetBounds(left, top, image.Width(), image.Height());
  image.SetAlphaChannel(true);
  image.SetAutoSize(true);
  LoadImage(path, image.Picture());
  image.PictureChanged();
  image.AlphaFormat = gafPremultiplied;
  return image;
}

GsButton& CreateGsButton(TControlHost& host, TBitmap* background, int left, int top,
                         const GsButtonPaths& paths, const UnicodeString& caption,
                         const UnicodeString& hint) {
  GsButton& button = host.Add<GsButton>();
  button.SetBounds(left, top, button.Width(), button.Height());
  GsButtonAppearance& looks = button.Appearance();
  // Indexed in the order of GsButtonPaths, so paths[i] fills targets[i].
  TBitmap* targets[4] = {&looks.Raised(), &looks.Sunken(), &looks.Hovered(), &looks.Disabled()};
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (!paths[i].empty()) LoadImage(paths[i], *targets[i]);
  }
  // The control is sized by the raised picture alone, whatever the other looks measure.
  button.SetBounds(left, top, looks.Raised().Width(), looks.Raised().Height());
  SetCaptionFont(button.Font());
  button.InputBkgnd = background;

  GsButtonOuterGlowTextEffect& effects = button.TextEffect();
  effects.Hovered().Font().SetColor(clWhite);
  effects.Hovered().Font().SetHeight(kCaptionHeight);
  effects.Hovered().SetOpacity(160);
  effects.Hovered().SetRadius(0);
  effects.Disabled().Font().SetColor(kDisabledCaptionColor);
  effects.Sunken().Font().SetColor(clWhite);
  effects.Sunken().SetOffsetX(1);
  effects.Sunken().SetOffsetY(1);

  if (!caption.empty()) button.SetCaption(caption);
  if (!hint.empty()) {
    button.Hint = hint;
    button.ShowHint = true;
  }
  button.SetVisible(true);
  return button;
}

TLabel& CreateLabel(TControlHost& host, int left, int top, const UnicodeString& text) {
  TLabel& label = host.Add<TLabel>();
  SetCaptionFont(label.Font());
  label.SetCaption(text);
  // The size is read only after the font and text are set.
  label.SetBounds(left, top, label.Width(), label.Height());
  label.Transparent = true;
  return label;
}

}  // namespace gs
