// State bitmaps of skinned controls. A control asks for the bitmap of a check state and a look;
// missing looks fall back to related ones, so a skin needs only the pictures it cares about.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "gui/widgets/GsLook.h"
#include "platform/TBitmap.h"

namespace gs {

class GsCtrlAppearance : public TObject {
 public:
  // Reports which bitmap changed: look index, plus 6 per check state of the containing member.
  using ChangeEvent = std::function<void(TObject* sender, int index)>;

  // The bitmap to show; possibly empty, never null.
  virtual TBitmap& GetBitmap(int checkState, int look) = 0;

  ChangeEvent OnChange;
};

// Six bitmaps, one per look. Empty ones fall back: sunken, focused and active to hovered;
// hovered and disabled to raised.
class GsButtonAppearance : public GsCtrlAppearance {
 public:
  GsButtonAppearance();

  TBitmap& Bitmap(int look) { return bitmaps_[NormalizedLook(look)]; }
  TBitmap& Raised() { return bitmaps_[lookRaised]; }
  TBitmap& Sunken() { return bitmaps_[lookSunken]; }
  TBitmap& Hovered() { return bitmaps_[lookHovered]; }
  TBitmap& Disabled() { return bitmaps_[lookDisabled]; }
  TBitmap& Focused() { return bitmaps_[lookFocused]; }
  TBitmap& Active() { return bitmaps_[lookActive]; }

  TBitmap& GetBitmap(int checkState, int look) override;
  TBitmap& GetBitmap(int look) { return GetBitmap(0, look); }
  // Copies all six bitmaps.
  void Assign(GsButtonAppearance& other);

 private:
  std::array<TBitmap, kLookCount> bitmaps_;
};

// Button appearances per check state; a check state whose bitmap for a look is empty shows the
// unchecked one.
class GsCheckableAppearance : public GsCtrlAppearance {
 public:
  TBitmap& GetBitmap(int checkState, int look) override;
  GsButtonAppearance& Member(int checkState) { return *members_[checkState]; }
  // Copies every member appearance.
  void Assign(GsCheckableAppearance& other);

 protected:
  explicit GsCheckableAppearance(int checkStates);

 private:
  std::vector<std::unique_ptr<GsButtonAppearance>> members_;
};

class GsCheckBoxAppearance : public GsCheckableAppearance {
 public:
  GsCheckBoxAppearance() : GsCheckableAppearance(3) {}
  GsButtonAppearance& Unchecked() { return Member(0); }
  GsButtonAppearance& Checked() { return Member(1); }
  GsButtonAppearance& Gray() { return Member(2); }
};

class GsRadioButtonAppearance : public GsCheckableAppearance {
 public:
  GsRadioButtonAppearance() : GsCheckableAppearance(2) {}
  GsButtonAppearance& Unchecked() { return Member(0); }
  GsButtonAppearance& Checked() { return Member(1); }
};

}  // namespace gs
