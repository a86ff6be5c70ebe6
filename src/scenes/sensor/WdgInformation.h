// The panel that slides into a level's tab when a hot-spot is clicked: a background picture, a
// close button, a bold title and a longer note. The concrete panels pick the picture and may add
// buttons; they are made by their factories (New...Information), which call Init once the
// object is complete so that LoadBackground reaches the concrete class.
#pragma once

#include "gui/widgets/GsWidget.h"
#include "platform/TBitmap.h"

namespace gs {
class WdgButton;
class WdgLabel;
}  // namespace gs

class WdgInformation : public gs::GsWidget {
 public:
  // Caption of the note label.
  void SetNote(const UnicodeString& text);
  // Caption of the title label.
  void SetTitle(const UnicodeString& text);

  gs::WdgButton& CloseButton() const { return *closeButton; }
  gs::WdgLabel& NoteLabel() const { return *noteLabel; }
  gs::WdgLabel& TitleLabel() const { return *titleLabel; }

  // The close button was clicked; the sender is this panel.
  NotifyEvent OnClose;

 protected:
  WdgInformation() = default;

  // Loads the background, builds the close button and the two labels, and takes the
  // background's size.
  void Init();
  // Fills backPicture.
  virtual void LoadBackground() = 0;
  // Loads the skin picture `name` (relative to the resource folder) into backPicture.
  void LoadBackPicture(const UnicodeString& name);

  void Paint(TBitmap& target, const TRect& area) override;

 private:
  TBitmap backPicture{0, 0, pf32bit};
  gs::WdgButton* closeButton = nullptr;  // children: owned by the widget tree
  gs::WdgLabel* noteLabel = nullptr;
  gs::WdgLabel* titleLabel = nullptr;
};
