// The fan widgets run headless on virtual time against the skin of the build's program folder.
// The fixture gives them a root the size of the main window that counts repaint requests, and
// fails a test that showed any message box (a skin picture that could not be loaded).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "gui/graphics/Image.h"
#include "gui/widgets/GsWidget.h"
#include "gui/widgets/WdgLabel.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/TBitmap.h"
#include "core/support/TextConversion.h"
#include "scenes/fancontrol/WdgIndicator.h"
#include "scenes/fancontrol/WdgTargetTempBox.h"
#include "scenes/fancontrol/WeightConnect.h"

namespace fan_widgets_test {

inline const TShiftState kLeftHeld{ssLeft};

class FanWidgetsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ClearShownMessageBoxes();
    root->SetBounds(0, 0, 860, 560);
    root->SetHostInvalidate([this] { ++repaints; });
  }
  void TearDown() override {
    for (const auto& shown : platform::ShownMessageBoxes())
      ADD_FAILURE() << "message box shown: "
                    << core::Utf16ToUtf8(shown.Caption + u": " + shown.Text);
  }

  // A left drag from (x0, y0) to (x1, y1) of the root, in one move.
  void Drag(int x0, int y0, int x1, int y1) {
    root->MouseMove({}, x0, y0);
    root->MouseDown(mbLeft, kLeftHeld, x0, y0);
    root->MouseMove(kLeftHeld, x1, y1);
    root->MouseUp(mbLeft, {}, x1, y1);
  }
  void Click(int x, int y) {
    root->MouseMove({}, x, y);
    root->MouseDown(mbLeft, kLeftHeld, x, y);
    root->MouseUp(mbLeft, {}, x, y);
  }

  // The scene's three weight boxes at (334, 138 + 56 j), the remainder label and the indicator
  // over the whole root, as the scene places them; the rows and connectors are the test's.
  void AddWeightBoxesAndIndicator(WeightPanel& panel) {
    for (int j = 0; j < 3; ++j) {
      auto* box = new WdgTargetTempBox();
      box->SetParent(root.get());
      box->SetLeft(334);
      box->SetTop(138 + 56 * j);
      panel.weightBoxes.push_back(box);
    }
    panel.remainsValue = new gs::WdgLabel();
    panel.remainsValue->SetParent(root.get());
    panel.indicator = new WdgIndicator();
    panel.indicator->SetParent(root.get());
    panel.indicator->SetBounds(0, 0, root->Width(), root->Height());
  }

  // A skin picture as the widgets load it.
  static std::unique_ptr<TBitmap> Skin(const UnicodeString& name) {
    auto picture = std::make_unique<TBitmap>(0, 0, pf32bit);
    gs::LoadImage(gs::ResourceFolder() + name, *picture);
    return picture;
  }

  std::unique_ptr<gs::GsWidget> root = std::make_unique<gs::GsWidget>();
  int repaints = 0;
};

// The 32-bit pixel at (x, y), as blue | green << 8 | red << 16 | alpha << 24.
inline std::uint32_t PixelAt(const TBitmap& bitmap, int x, int y) {
  const std::uint8_t* p = bitmap.ScanLine(y) + x * 4;
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace fan_widgets_test
