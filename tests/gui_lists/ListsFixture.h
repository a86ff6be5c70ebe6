// A 400 x 300 root that counts repaint requests and remembers every message box; widgets built
// on it must load their skin without a "Can not load image" message.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "gui/widgets/GsWidget.h"
#include "platform/MessageBox.h"
#include "core/support/TextConversion.h"

namespace gs::test {

inline const TShiftState kLeftHeld{ssLeft};

class ListsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ClearShownMessageBoxes();
    root->SetBounds(0, 0, 400, 300);
    root->SetHostInvalidate([this] { ++repaints; });
  }
  void TearDown() override {
    for (const auto& shown : platform::ShownMessageBoxes())
      ADD_FAILURE() << "message box shown: "
                    << core::Utf16ToUtf8(shown.Caption + u": " + shown.Text);
  }

  // A left click at (x, y) of the root, with the pointer moved there first.
  void Click(int x, int y) {
    root->MouseMove({}, x, y);
    root->MouseDown(mbLeft, kLeftHeld, x, y);
    root->MouseUp(mbLeft, {}, x, y);
  }

  std::unique_ptr<GsWidget> root = std::make_unique<GsWidget>();
  int repaints = 0;
};

}  // namespace gs::test
