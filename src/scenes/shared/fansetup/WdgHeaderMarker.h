// A fan header on the flow's board picture: a marker centred on the header that shows what is
// known of it, with the name of the fan placed there (or "no fan") on a plate below it. It
// lights up while hovered or while a dragged fan is over it.
#pragma once

#include "gui/widgets/GsWidget.h"

struct FanSetupPictures;
namespace gs {
class WdgImage;
class WdgLabel;
}  // namespace gs

class WdgHeaderMarker : public gs::GsWidget {
 public:
  enum class Look {
    Quiet,    // nothing placed here
    Placed,   // a fan is placed here
    NoFan,    // the fan placed here is an output the setup found nothing on
    Testing,  // the output placed here is under test now
  };
  enum class PlateSide { Below, Above };
  static constexpr int kSize = 40;

  // `pictures` outlive the marker (the flow owns both). The marker is made for header `index`;
  // `centre` is where that header sits on `board` (the board picture, which becomes the parent).
  // The plate goes below the marker unless `side` says above (a neighbour sits below) or the
  // board ends there.
  WdgHeaderMarker(const FanSetupPictures& pictures, gs::GsWidget& board, int index, TPoint centre,
                  const UnicodeString& headerName, PlateSide side);

  int Index() const { return index_; }
  Look CurrentLook() const { return look_; }
  void SetLook(Look look);
  // The text on the plate under the marker: the fan's name, "no fan", or the header's name.
  void SetNote(const UnicodeString& note);
  const UnicodeString& Note() const;
  // A dragged fan is over the marker.
  void SetDropTarget(bool target);
  void SetVisible(bool visible) override;

 protected:
  void Paint(TBitmap& target, const TRect& area) override;
  void DoMouseEnter() override { Invalidate(); }
  void DoMouseLeave() override { Invalidate(); }

 private:
  const FanSetupPictures& pictures_;
  int index_;
  Look look_ = Look::Quiet;
  bool dropTarget_ = false;
  gs::WdgImage* plate_ = nullptr;  // siblings on the board picture: owned by the widget tree
  gs::WdgLabel* note_ = nullptr;
};
