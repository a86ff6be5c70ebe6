#include "scenes/fancontrol/TipValueText.h"

#include <cstdio>
#include <string_view>

#include "platform/TCanvas.h"

namespace {

constexpr unsigned kValueFormat = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

}  // namespace

TipValueText::TipValueText(int pixelHeight, TColor color) {
  font.SetName("Arial");
  font.SetHeight(-pixelHeight);
  font.SetColor(color);
}

void TipValueText::Draw(TBitmap& target, int temperature, int percent, const TRect& temperatureRow,
                        const TRect& percentRow) {
  target.Canvas().Font().Assign(font);
  const int values[] = {temperature, percent};
  const TRect* boxes[] = {&temperatureRow, &percentRow};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%02d", values[i]);
    rows[i].DrawText(target, std::string_view(text, static_cast<std::size_t>(length)), *boxes[i],
                     kValueFormat);
  }
}
