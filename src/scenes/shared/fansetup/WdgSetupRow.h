// One output in the flow's list: its name over what the setup found (the fan's speed range, "no
// fan", or nothing yet), the header it sits on at the right, and while the setup runs a mark for
// waiting, under test or done. A press on the row selects it; dragging it onto a header of the
// board places the fan there (the flow follows the row's mouse events).
#pragma once

#include "gui/widgets/GsWidget.h"

struct FanSetupPictures;
namespace gs {
class WdgLabel;
}  // namespace gs

class WdgSetupRow : public gs::GsWidget {
 public:
  enum class Mark { None, Waiting, Testing, Done };
  static constexpr int kWidth = 258;
  static constexpr int kHeight = 34;

  WdgSetupRow(const FanSetupPictures& pictures, int output);

  // The output the row shows now (rows are reused as the list scrolls).
  int Output() const { return output_; }
  void SetOutput(int output) { output_ = output; }
  void SetName(const UnicodeString& name);
  // `found` in the skin's value blue, or grey when `muted` (nothing found, no fan).
  void SetFound(const UnicodeString& found, bool muted);
  // The header's name, in the accent colour when the user placed the fan, grey when the rule did.
  void SetHeader(const UnicodeString& header, bool byUser);
  void SetMark(Mark mark);
  void SetSelected(bool selected);
  bool Selected() const { return selected_; }

  const UnicodeString& Name() const;
  const UnicodeString& Found() const;
  const UnicodeString& Header() const;

 protected:
  void Paint(TBitmap& target, const TRect& area) override;
  void DoMouseEnter() override { Invalidate(); }
  void DoMouseLeave() override { Invalidate(); }

 private:
  const FanSetupPictures& pictures_;
  int output_;
  Mark mark_ = Mark::None;
  bool selected_ = false;
  gs::WdgLabel* name_ = nullptr;  // children: owned by the widget tree
  gs::WdgLabel* found_ = nullptr;
  gs::WdgLabel* header_ = nullptr;
};
