/*
 * Draws a tip's two numbers from cached layers. For each row, Draw checks the box and the value,
 * calls Render only when the value or the box size changed, and blends the layer onto the target
 * at full opacity. Between paints each row keeps its last value, size and pixels.
 */
#include "scenes/fancontrol/TipValueText.h"

#include <cstdio>
#include <string_view>

#include "gui/graphics/Compositing.h"
#include "platform/TCanvas.h"

namespace {

constexpr unsigned kValueFormat = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

}  // namespace

TipValueText::TipValueText(int pixelHeight, TColor color) {
  font.SetName("Arial");
  font.SetHeight(-pixelHeight);
  font.SetColor(color);
}

// Text blended onto transparent black keeps its premultiplied colour and coverage exactly, so
// blending the layer later gives what drawing straight onto the target would.
void TipValueText::Render(Row& row, int value, int width, int height) {
  row.layer.SetPixelFormat(pf32bit);
  // A layer of the same size is cleared so the previous digits do not show under the new ones.
  if (row.layer.Width() != width || row.layer.Height() != height)
    row.layer.SetSize(width, height);
  else
    gs::ClearBitmap(row.layer);
  row.layer.Canvas().Font().Assign(font);
  char text[16];
  // "%02d" pads to two digits: 7 gives "07", while 123 stays "123". Sixteen bytes hold any int.
  const int length = std::snprintf(text, sizeof text, "%02d", value);
  painter.DrawText(row.layer, std::string_view(text, static_cast<std::size_t>(length)),
                   Rect(0, 0, width, height), kValueFormat);
  row.value = value;
  row.rendered = true;
}

void TipValueText::Draw(TBitmap& target, int temperature, int percent, const TRect& temperatureRow,
                        const TRect& percentRow) {
  const int values[] = {temperature, percent};
  const TRect* boxes[] = {&temperatureRow, &percentRow};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Row& row = rows[i];
    const TRect& box = *boxes[i];
    // An empty box draws nothing and leaves that row's cache as it was.
    if (box.IsEmpty()) continue;
    // When a drag changes only the duty, the temperature row is blended straight from its cache
    // without rendering.
    if (!row.rendered || row.value != values[i] || row.layer.Width() != box.Width() ||
        row.layer.Height() != box.Height())
      Render(row, values[i], box.Width(), box.Height());
    gs::AlphaBlendOnto(target, box, row.layer, TPoint{}, 255);
  }
}
