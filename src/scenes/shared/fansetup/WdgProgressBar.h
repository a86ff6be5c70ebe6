// How far the setup has come: a track with a lit part as long as the percent says.
#pragma once

#include "gui/widgets/GsWidget.h"

struct FanSetupPictures;

class WdgProgressBar : public gs::GsWidget {
 public:
  explicit WdgProgressBar(const FanSetupPictures& pictures);

  unsigned Percent() const { return percent_; }
  // 0 to 100; more is 100.
  void SetPercent(unsigned percent);

 protected:
  void Paint(TBitmap& target, const TRect& area) override;

 private:
  const FanSetupPictures& pictures_;
  unsigned percent_ = 0;
};
