// These tests run headless on virtual time against the skin pictures of the build's program folder.
#pragma once

#include <cstdlib>
#include <string>

#include "gui/graphics/Image.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/TBitmap.h"

namespace sensor_widget_test {

// True when both bitmaps have the same size and the same pixels.
inline bool SamePixels(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int row = 0; row < a.Height(); ++row)
    for (int i = 0; i < a.Width() * 4; ++i)
      if (a.ScanLine(row)[i] != b.ScanLine(row)[i]) return false;
  return true;
}

// Message boxes of pictures that could not be loaded, one text a line.
inline std::string ImageLoadFailures() {
  std::string failures;
  for (const auto& box : platform::ShownMessageBoxes())
    if (box.Caption == u"LoadImage")
      failures += std::string(box.Text.begin(), box.Text.end()) + "\n";
  return failures;
}

}  // namespace sensor_widget_test
